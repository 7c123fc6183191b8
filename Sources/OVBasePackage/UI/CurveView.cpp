/*
 * Replaces the filled band on each layout pass, so it follows the current frame size and fill
 * colour.
 */
#include "OVBasePackage/UI/CurveView.h"

using namespace UIKit;

namespace OVBasePackage {

namespace {
constexpr CGFloat bandHeight = 40;
}

CGPath CurveView::bandPath(CGSize size) {
    const CGFloat w = size.width, h = size.height;
    CGPath path;
    path.moveTo({0, h - bandHeight});
    // The curve's middle lies halfway between its ends and the control point: with h = 100 the
    // ends are at 60, the control point at 100 and the middle at 80.
    path.addQuadCurveTo({w, h - bandHeight}, {w * 0.5, h});
    path.addLineTo({w, h});
    path.addLineTo({0, h});
    path.closeSubpath();
    return path;
}

void CurveView::layoutSubviews() {
    UIView::layoutSubviews();
    once = true;
    if (shapeLayer_)
        shapeLayer_->removeFromSuperlayer();
    if (!once)
        return;
    auto band = std::make_shared<CAShapeLayer>();
    band->setPath(bandPath(frame().size));
    band->setFillColor(fillColor);
    layer().insertSublayer(band, 0);
    shapeLayer_ = std::move(band);
    once = false;
}

} // namespace OVBasePackage
