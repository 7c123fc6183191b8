/*
 * Keeps a copy of the points and turns them into a path on one shape layer. Setters store their
 * value, then repaint, rebuild the path or both, depending on what the value affects. The path is
 * in view coordinates, so each layout pass rebuilds it too.
 */
#include "WaveformKit/WaveformPlotView.h"

#include <algorithm>
#include <cmath>

namespace WaveformKit {

using namespace UIKit;

namespace {
constexpr double bufferLineWidth = 1.5;
constexpr double growDuration = 0.6;
} // namespace

WaveformPlotView::WaveformPlotView() : waveformLayer_(std::make_shared<CAShapeLayer>()) {
    paintWaveform();
    layer().addSublayer(waveformLayer_);
}

void WaveformPlotView::paintWaveform() {
    const bool line = plotType_ == WaveformPlotType::buffer;
    // A shape layer fills open paths as well, so the line type needs a clear fill to stay a line.
    waveformLayer_->setFillColor(line ? UIColor::clearColor() : color_);
    waveformLayer_->setStrokeColor(line ? color_ : UIColor::clearColor());
    waveformLayer_->setLineWidth(line ? bufferLineWidth : 1.0);
    waveformLayer_->lineJoin = line ? CGLineJoin::round : CGLineJoin::miter;
}

void WaveformPlotView::setPlotType(WaveformPlotType type) {
    plotType_ = type;
    paintWaveform();
    rebuildPath();
}

void WaveformPlotView::updateBuffer(const float* points, uint32_t length) {
    // The points are copied, so the caller's array need not outlive the call.
    points_.assign(points, points + length);
    rebuildPath();
}

void WaveformPlotView::growIn(const float* points, uint32_t length) {
    updateBuffer(points, length);
    // The layer may have been faded out through waveformLayer(), and scaling alone would not bring
    // it back.
    waveformLayer_->setOpacity(1);
    CABasicAnimation grow("transform.scale");
    grow.fromValue = 0.0;
    grow.toValue = 1.0;
    grow.duration = growDuration;
    grow.isRemovedOnCompletion = false;
    // Adding under the same key replaces an earlier grow animation, so repeated calls do not pile
    // up.
    waveformLayer_->addAnimation(grow, "scale");
}

void WaveformPlotView::setColor(const UIColor& color) {
    color_ = color;
    paintWaveform();
}

void WaveformPlotView::setShouldCenterYAxis(bool centered) {
    centerYAxis_ = centered;
    rebuildPath();
}

void WaveformPlotView::setGain(double gain) {
    gain_ = gain;
    rebuildPath();
}

void WaveformPlotView::layoutSubviews() {
    UIView::layoutSubviews();
    rebuildPath();
}

void WaveformPlotView::rebuildPath() {
    const CGRect area = bounds();
    waveformLayer_->setFrame(area);
    CGPath path;
    const std::size_t n = points_.size();
    // Without points or area the path stays empty and is still set below, which clears the
    // previous drawing.
    if (n > 0 && area.size.width > 0 && area.size.height > 0) {
        const CGFloat width = area.size.width;
        const CGFloat axis = centerYAxis_ ? area.size.height / 2 : area.size.height;
        // For a height of 100, centred, with gain 0.8, the axis is 50 and the reach 40: a point of
        // 0.5 is drawn at 30 and mirrored at 70.
        const CGFloat reach = axis * gain_;
        const auto x = [&](std::size_t i) {
            // One point sits in the middle, avoiding a division by zero; five points across 200
            // fall at 0, 50, 100, 150 and 200.
            return n == 1 ? width / 2 : width * CGFloat(i) / CGFloat(n - 1);
        };
        if (plotType_ == WaveformPlotType::buffer) {
            const auto y = [&](std::size_t i) {
                // Clamping lets not-a-number through, so samples that are not finite are drawn on
                // the axis instead.
                const CGFloat sample = std::isfinite(points_[i]) ? std::clamp<CGFloat>(points_[i], -1, 1) : 0;
                return axis - reach * sample;
            };
            path.moveTo({x(0), y(0)});
            for (std::size_t i = 1; i < n; ++i)
                path.addLineTo({x(i), y(i)});
        } else {
            const auto height = [&](std::size_t i) { return reach * std::clamp<CGFloat>(points_[i], 0, 1); };
            path.moveTo({0, axis});
            for (std::size_t i = 0; i < n; ++i)
                path.addLineTo({x(i), axis - height(i)});
            path.addLineTo({width, axis});
            if (centerYAxis_)
                for (std::size_t i = n; i-- > 0;)
                    path.addLineTo({x(i), axis + height(i)});
            path.closeSubpath();
        }
    }
    waveformLayer_->setPath(path);
    setNeedsDisplay();
}

} // namespace WaveformKit
