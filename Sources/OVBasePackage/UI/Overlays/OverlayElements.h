#pragma once

#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Views/UIActivityIndicatorView.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"

#include <functional>

namespace OVBasePackage {

// The button under the box that stops the work the overlay waits for: a click or Escape on the
// screen runs its action once, and the button goes.
class OVOverlayCancelButton : public UIKit::UIButton {
public:
    OVOverlayCancelButton();
    // Shows the button with `action`; nothing hides it.
    void offer(std::function<void()> action);
    // Runs the action, if one is offered, and hides the button; returns whether it ran.
    bool trigger();
    bool accessibilityPerformEscape() override { return trigger(); }

private:
    std::function<void()> action_;
};

// The views of one host's overlay, looked up by their tags. A view that is missing, or whose tag is
// held by a view of another kind, is null.
struct OverlayElements {
    UIKit::UIView* dim = nullptr;
    UIKit::UIView* box = nullptr;
    UIKit::UIActivityIndicatorView* spinner = nullptr;
    UIKit::UILabel* message = nullptr;
    UIKit::UILabel* percentage = nullptr;
    UIKit::UIImageView* checkmark = nullptr;
    UIKit::UILabel* completionText = nullptr;
    UIKit::UILabel* completionSubText = nullptr;
    OVOverlayCancelButton* cancel = nullptr;

    static OverlayElements find(UIKit::UIView& host);
    // The host's overlay, built (invisible) when the host has no box yet.
    static OverlayElements findOrBuild(UIKit::UIView& host);

    // Sets the alpha of the box, the dim view and the cancel button (inside an animation block, fades them).
    void setAlpha(double alpha) const;
    // Lays the overlay out and makes the box tall enough for the lines it shows, never less than its
    // own height: a long line wraps and is shown whole.
    void fitBoxToItsLines() const;
    void removeFromHost() const;
};

// The view an overlay of `controller` covers.
UIKit::UIView& overlayHost(UIKit::UIViewController& controller);

// Each show or hide on a host starts a new request; steps left pending by an older one do nothing.
unsigned beginOverlayRequest(UIKit::UIView& host);
bool isCurrentOverlayRequest(UIKit::UIView& host, unsigned request);

} // namespace OVBasePackage
