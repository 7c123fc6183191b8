#pragma once

#include "UIKit/Views/CAShapeLayer.h"

namespace OVBasePackage {

// A text layer that sets its single line of text in the vertical middle of its bounds instead of at
// the top.
class LCTextLayer : public UIKit::CATextLayer {
public:
    using CATextLayer::CATextLayer;

    void drawInContext(UIKit::CGContext& context) override;
};

} // namespace OVBasePackage
