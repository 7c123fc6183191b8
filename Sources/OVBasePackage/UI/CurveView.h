#pragma once

#include "UIKit/Views/CAShapeLayer.h"
#include "UIKit/Views/UIView.h"

#include <memory>

namespace OVBasePackage {

// A view whose bottom edge is filled up to a curve: 40 pt high at both sides, dipping to 20 pt in the
// middle. The band is a shape layer beneath everything else, rebuilt on every layout.
class CurveView : public UIKit::UIView {
public:
    using UIView::UIView;

    UIKit::UIColor fillColor = UIKit::UIColor::blackColor();
    bool once = true;
    const std::shared_ptr<UIKit::CAShapeLayer>& shapeLayer() const { return shapeLayer_; }

    // The outline of the band for a frame of `size`.
    static UIKit::CGPath bandPath(UIKit::CGSize size);

    void layoutSubviews() override;

private:
    std::shared_ptr<UIKit::CAShapeLayer> shapeLayer_;
};

} // namespace OVBasePackage
