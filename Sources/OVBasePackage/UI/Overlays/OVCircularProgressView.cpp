/*
 * Draws both arcs as shape layers over the same full circle and shows progress by moving only the
 * upper layer's stroke end. The paths are made once, in the constructor, while colours and
 * progress can change later.
 */
#include "OVBasePackage/UI/Overlays/OVCircularProgressView.h"

#include <numbers>

using namespace UIKit;

namespace OVBasePackage {

OVCircularProgressView::OVCircularProgressView(const CGRect& frame) : UIView(frame) {
    // The track goes in first so that the progress layer lies above it.
    setUpRing(tracklayer_, 1, trackColor_);
    setUpRing(progressLayer_, 0, progressColor_);
}

void OVCircularProgressView::setUpRing(const std::shared_ptr<CAShapeLayer>& ring, double strokeEnd,
                                       const UIColor& color) {
    const CGSize size = frame().size;
    setBackgroundColor(UIColor::clearColor());
    layer().setCornerRadius(size.width / 2);
    // The path makes one full clockwise turn from the top, so a stroke end of 0.25 stops at three
    // o'clock.
    ring->setPath(UIBezierPath::arc({size.width / 2, size.height / 2}, (size.width - 1.5) / 2,
                                    -std::numbers::pi / 2, 3 * std::numbers::pi / 2, true)
                      .cgPath());
    ring->setFillColor(UIColor::clearColor());
    ring->setStrokeColor(color);
    ring->setLineWidth(lineWidth);
    ring->setStrokeEnd(strokeEnd);
    layer().addSublayer(ring);
}

void OVCircularProgressView::setProgressColor(const UIColor& color) {
    progressColor_ = color;
    progressLayer_->setStrokeColor(color);
}

void OVCircularProgressView::setTrackColor(const UIColor& color) {
    trackColor_ = color;
    tracklayer_->setStrokeColor(color);
}

void OVCircularProgressView::setProgress(double, double value) {
    progressLayer_->setStrokeEnd(value);
}

void OVCircularProgressView::setProgressWithAnimation(double duration, double value) {
    CABasicAnimation fill("strokeEnd");
    fill.duration = duration;
    fill.fromValue = 0.0;
    fill.toValue = value;
    fill.timingFunction = CAMediaTimingFunction::linear();
    progressLayer_->addAnimation(fill, "animateCircle");
    // The animation does not change the layer's own value; without this line the arc would fall
    // back once it ends.
    progressLayer_->setStrokeEnd(value);
}

} // namespace OVBasePackage
