#include "Velmora_Pro/Controls/CurveView.h"

using namespace UIKit;

namespace VelmoraPro {

void CurveView::layoutSubviews() {
    UIView::layoutSubviews();
    if (shapeLayer)
        shapeLayer->removeFromSuperlayer();

    constexpr CGFloat edgeHeight = 40;
    const CGFloat w = frame().size.width;
    const CGFloat h = frame().size.height;
    CGPath path;
    path.moveTo({0, h - edgeHeight});
    path.addQuadCurveTo({w, h - edgeHeight}, {w * 0.5, h});
    path.addLineTo({w, h});
    path.addLineTo({0, h});
    path.closeSubpath();

    auto band = std::make_shared<CAShapeLayer>();
    band->setPath(path);
    band->setFillColor(UIColor::whiteColor());
    shapeLayer = band;
    layer().insertSublayer(band, 0);
}

} // namespace VelmoraPro
