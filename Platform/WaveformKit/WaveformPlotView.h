#pragma once

#include "UIKit/Views/CAShapeLayer.h"
#include "UIKit/Views/UIView.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace WaveformKit {

// What the plot's points are and how they are drawn.
enum class WaveformPlotType {
    // Waveform points (0 … 1, one per column): a filled outline, mirrored about the axis.
    envelope,
    // The samples of one buffer (−1 … 1): a line about the axis, replaced by the next buffer.
    buffer,
};

// Draws a buffer of points in its waveform layer, about a centred horizontal axis or from the
// bottom edge: waveform points as a filled outline, or a buffer's samples as a line.
class WaveformPlotView : public UIKit::UIView {
public:
    WaveformPlotView();

    // The points to draw; values outside the plot type's range are clamped when drawn.
    void updateBuffer(const float* points, uint32_t length);
    const std::vector<float>& points() const { return points_; }
    // Draws the points and reveals them: the outline shows at once and grows out of its axis.
    void growIn(const float* points, uint32_t length);

    WaveformPlotType plotType() const { return plotType_; }
    void setPlotType(WaveformPlotType type);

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
    void paintWaveform();

    std::shared_ptr<UIKit::CAShapeLayer> waveformLayer_;
    std::vector<float> points_;
    WaveformPlotType plotType_ = WaveformPlotType::envelope;
    UIKit::UIColor color_ = UIKit::UIColor::whiteColor();
    bool centerYAxis_ = true;
    double gain_ = 1.0;
};

} // namespace WaveformKit
