#pragma once

#include "UIKit/Controls/UISlider.h"

namespace OVBasePackage {

// A slider that accepts a touch only on its thumb: a touch on its track is not the slider's, so
// the hit test goes on to the views behind it (a scroll view can take the drag).
class OVScrollViewSlider : public UIKit::UISlider {
public:
    using UISlider::UISlider;

    UIKit::UIView* hitTest(UIKit::CGPoint point, const UIKit::UIEvent* event) override;
};

} // namespace OVBasePackage
