#pragma once

#include "UIKit/Controls/UISlider.h"

namespace OVBasePackage {

// A slider that starts tracking wherever it is touched, not only on its thumb.
class ExtendedUISlider : public UIKit::UISlider {
public:
    using UISlider::UISlider;

    bool pointInside(UIKit::CGPoint point, const UIKit::UIEvent* event) const override;
    bool beginTracking(const UIKit::UITouch& touch, const UIKit::UIEvent* event) override;
};

} // namespace OVBasePackage
