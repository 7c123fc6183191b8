/*
 * Keeps the button round by recomputing its corner radius on every layout pass.
 */
#include "OVBasePackage/UI/CircleButton.h"

using namespace UIKit;

namespace OVBasePackage {

CircleButton::CircleButton(const CGRect& frame) {
    setFrame(frame);
}

void CircleButton::layoutSubviews() {
    UIButton::layoutSubviews();
    layer().setCornerRadius(bounds().size.width / 2);
}

std::shared_ptr<BlinkingControl> CircleButton::blinkingOwner() {
    // Shares ownership with pointer(), so queued blink steps hold the button itself.
    return std::static_pointer_cast<CircleButton>(pointer());
}

} // namespace OVBasePackage
