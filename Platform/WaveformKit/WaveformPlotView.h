#pragma once

#include "UIKit/CAShapeLayer.h"
#include "UIKit/UIView.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace WaveformKit {

// Draws a buffer of waveform points (0 … 1, one per column) as a filled outline in its waveform
// layer, mirrored about a centred horizontal axis or rising from the bottom edge.
class WaveformPlotView : public UIKit::UIView {
public:
    WaveformPlotView();

    // The points to draw; values outside 0 … 1 are clamped when drawn.
    void updateBuffer(const float* points, uint32_t length);
    const std::vector<float>& points() const { return points_; }

    UIKit::UIColor color() const { return color_; }
    void setColor(const UIKit::UIColor& color);
    bool shouldCenterYAxis() const { return centerYAxis_; }
    void setShouldCenterYAxis(bool centered);
    // Height of a full-scale point as a fraction of the drawable height.
    double gain() const { return gain_; }
    void setGain(double gain);

    // The layer the outline is drawn in: fade or scale it to reveal the plot.
    UIKit::CAShapeLayer& waveformLayer() const { return *waveformLayer_; }

    void layoutSubviews() override;

private:
    void rebuildPath();

    std::shared_ptr<UIKit::CAShapeLayer> waveformLayer_;
    std::vector<float> points_;
    UIKit::UIColor color_ = UIKit::UIColor::whiteColor();
    bool centerYAxis_ = true;
    double gain_ = 1.0;
};

} // namespace WaveformKit
