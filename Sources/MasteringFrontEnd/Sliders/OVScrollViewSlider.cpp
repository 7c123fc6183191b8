#include "MasteringFrontEnd/Sliders/OVScrollViewSlider.h"

using namespace UIKit;

namespace OVBasePackage {

UIView* OVScrollViewSlider::hitTest(CGPoint point, const UIEvent* event) {
    const CGRect thumb = thumbRect(bounds(), trackRect(bounds()), value());
    // Asking the superview instead would come back here for the same point without end.
    return thumb.contains(point) ? UISlider::hitTest(point, event) : nullptr;
}

} // namespace OVBasePackage
