#pragma once

#include "UIKit/Views/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OVBasePackage {
class ThumbTextSlider;
} // namespace OVBasePackage
namespace UIKit {
class UILabel;
class UISwitch;
class UIView;
} // namespace UIKit

namespace VelmoraPro {

// The frame the three effect editors share: a dimmed backdrop over the main screen (a tap on it
// closes the editor), one card in its middle with the editor's title and on/off switch on top, the
// editor's own controls below them and the dry/wet slider at the bottom, and the panel laid over
// controls and slider while the effect is off. The panel lets touches through: moving a control
// switches the effect on.
class EffectEditorPanel {
public:
    // Clears `root` and builds the frame into it.
    EffectEditorPanel(UIKit::UIView& root, const std::string& title, std::function<void()> backgroundTapped);

    std::shared_ptr<UIKit::UIView> backdrop;
    std::shared_ptr<UIKit::UIView> card;
    std::shared_ptr<UIKit::UILabel> titleLabel;
    std::shared_ptr<UIKit::UISwitch> onOffSwitch;
    std::shared_ptr<UIKit::UILabel> dryWetLabel;
    std::shared_ptr<OVBasePackage::ThumbTextSlider> dryWetSlider;
    std::shared_ptr<UIKit::UIView> inactiveOverlayView;

    // Adds one of the editor's own controls to the card, under the inactive panel; the editor sets
    // its frame.
    void addControl(std::shared_ptr<UIKit::UIView> control) const;

    // Lays the frame out in `bounds` with a card of at most `cardSize`; answers the rectangle of
    // the card (in its own coordinates) that the editor's controls fill.
    UIKit::CGRect layout(UIKit::CGRect bounds, UIKit::CGSize cardSize) const;

    // Places `columns` side by side in `area`, each as wide as the others.
    static void layoutColumns(const std::vector<std::shared_ptr<UIKit::UIView>>& columns, UIKit::CGRect area);

    // The dry/wet mix as its thumb shows it: "50%" for 0.5.
    static std::string percentText(double mix);
};

} // namespace VelmoraPro
