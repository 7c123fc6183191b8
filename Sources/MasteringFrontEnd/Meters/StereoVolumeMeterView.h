#pragma once

#include "MasteringFrontEnd/Meters/SegmentScale.h"
#include "MasteringFrontEnd/PinnedBaseView.h"

#include "UIKit/Drawing/UIColor.h"

#include <memory>
#include <vector>

namespace OVBasePackage {

// A stereo segment meter from the package's nibs: one row or column of segments per channel.
// A level written for a channel (typically a linear amplitude, 0 … 1) is boosted by
// `volumeCorrectionFactor` × √2 and that side is repainted at once. Main thread only.
class StereoVolumeMeterView : public PinnedBaseView {
public:
    static constexpr double volumeCorrectionFactor = 1.8;

    const Foundation::Bundle& xibBundle() const override;

    double leftVolume() const { return leftVolume_; }
    void setLeftVolume(double volume);
    double rightVolume() const { return rightVolume_; }
    void setRightVolume(double volume);
    // The levels the sides show: the written ones, boosted.
    double internalLeftVolume() const { return internalLeftVolume_; }
    double internalRightVolume() const { return internalRightVolume_; }

    // The segments of one side, box 0 (the lowest level) first.
    const std::vector<std::shared_ptr<UIKit::UIView>>& leftBoxes() const { return leftBox_; }
    const std::vector<std::shared_ptr<UIKit::UIView>>& rightBoxes() const { return rightBox_; }
    std::size_t segmentCount() const { return scale_.thresholds().size(); }

    void updateLeft();
    void updateRight();
    // One colour per segment for a shown level, segment 0 first.
    std::vector<UIKit::UIColor> volumeColors(double level) const;

    // The nib's segments, box 0 first; the meter shows them unlit.
    void connectBoxes(std::vector<std::shared_ptr<UIKit::UIView>> left,
                      std::vector<std::shared_ptr<UIKit::UIView>> right);

protected:
    explicit StereoVolumeMeterView(const SegmentScale& scale);

private:
    void paint(const std::vector<std::shared_ptr<UIKit::UIView>>& boxes, double level) const;

    const SegmentScale scale_;
    const SegmentPalette palette_{UIKit::UIColor::white(1, 0.3),
                                  UIKit::UIColor::greenColor().withAlphaComponent(0.6),
                                  UIKit::UIColor::yellowColor().withAlphaComponent(0.6),
                                  UIKit::UIColor::redColor().withAlphaComponent(0.6)};
    double leftVolume_ = 0;
    double rightVolume_ = 0;
    double internalLeftVolume_ = 0;
    double internalRightVolume_ = 0;
    std::vector<std::shared_ptr<UIKit::UIView>> leftBox_;
    std::vector<std::shared_ptr<UIKit::UIView>> rightBox_;
};

} // namespace OVBasePackage
