/*
 * Widens where a drag may begin: a touch anywhere in the bounds counts, and tracking starts
 * whatever the base class answers.
 */
#include "MasteringFrontEnd/Sliders/ExtendedUISlider.h"

#include "UIKit/Events/UITouch.h"

using namespace UIKit;

namespace OVBasePackage {

bool ExtendedUISlider::pointInside(CGPoint point, const UIEvent*) const {
    return bounds().contains(point);
}

bool ExtendedUISlider::beginTracking(const UITouch& touch, const UIEvent* event) {
    UISlider::beginTracking(touch, event);
    return true;
}

} // namespace OVBasePackage
