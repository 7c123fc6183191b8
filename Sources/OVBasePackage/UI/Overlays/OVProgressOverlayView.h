#pragma once

#include "MasteringFrontEnd/PinnedBaseView.h"
#include "OVBasePackage/UI/UIColorHex.h"

#include "UIKit/Drawing/UIColor.h"

#include <functional>
#include <optional>
#include <string>

namespace UIKit {
class UIButton;
class UILabel;
} // namespace UIKit

namespace OVBasePackage {

class OVCircularProgressView;

enum class OVProgressOverlayStyle { blackWhite, darkBlue };

// A progress card from the package's nib "OVProgressOverlayView": a dimmed sheet with a panel that
// holds a ring with its percentage, a title, a message, a bottom line and an optional close button.
// It starts hidden; the first progress update fades it in.
class OVProgressOverlayView : public PinnedBaseView {
public:
    static constexpr double fadeDuration = 0.3;

    // Make one with PinnedBaseView::create<OVProgressOverlayView>(...).
    OVProgressOverlayView();
    explicit OVProgressOverlayView(const UIKit::CGRect& frame);

    const Foundation::Bundle& xibBundle() const override;

    // The ring's colour; its track takes the same colour, faint.
    const UIKit::UIColor& progressColor() const { return progressColor_; }
    void setProgressColor(const UIKit::UIColor& color);
    // The panel's colours. Until the first assignment the nib's own colours stand.
    OVProgressOverlayStyle style() const { return style_; }
    void setStyle(OVProgressOverlayStyle style);
    // Runs when the close button is tapped, or Escape is pressed while the card shows it.
    std::function<void()> closeHandler = [] {};
    bool showCloseButton() const { return showCloseButton_; }
    void setShowCloseButton(bool show);
    // Replaces the close button's title ("Close" until then).
    void setCloseButtonTitle(const std::string& title);
    bool accessibilityPerformEscape() override;

    // Hides the card, at once or after fading it out.
    void hide(bool animated);
    // Shows `progress` (0 … 1) on the ring and as a percentage. A title or message that is absent
    // leaves the one shown; the bottom line always takes `bottomMessage`. A hidden, transparent card
    // fades in. `duration` is not used.
    void updateProgress(float progress, double duration, const std::optional<std::string>& title,
                        const std::optional<std::string>& message,
                        const std::optional<std::string>& bottomMessage);

private:
    friend struct OVProgressOverlayViewNib;
    void setup();
    // False only when the nib was not packaged; every operation then does nothing.
    bool hasOutlets() const { return container_ != nullptr; }
    void closeTapped() { closeHandler(); }

    UIKit::UIColor progressColor_ = colorFromHex("EC5E32").value();
    OVProgressOverlayStyle style_ = OVProgressOverlayStyle::blackWhite;
    bool showCloseButton_ = false;

    // Outlets, connected by the nib.
    OVCircularProgressView* circularProgress_ = nullptr;
    UIKit::UILabel* titleLabel_ = nullptr;
    UIKit::UILabel* subtitleLabel_ = nullptr;
    UIKit::UILabel* bottomLabel_ = nullptr;
    UIKit::UILabel* progressLabel_ = nullptr;
    UIKit::UIView* closeButtonLine_ = nullptr;
    UIKit::UIButton* closeButton_ = nullptr;
    UIKit::UIView* container_ = nullptr;
};

} // namespace OVBasePackage
