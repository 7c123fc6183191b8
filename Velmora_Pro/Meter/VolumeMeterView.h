#pragma once

#include "MasteringFrontEnd/PinnedBaseView.h"

#include "UIKit/Drawing/UIColor.h"

#include <array>
#include <memory>
#include <vector>

namespace VelmoraPro {

// The main screen's stereo level meter: two columns of 20 segments, lowest level at the bottom.
// A level given for a channel is boosted by `volumeCorrectionFactor` × √2; segment k lights when
// the boosted level is above k × 0.05: green up to 0.6, yellow up to 0.9, red above.
//
// Make one with PinnedBaseView::create<VolumeMeterView>(); its segments come from the nib
// "VolumeMeterView" of the main bundle.
class VolumeMeterView : public OVBasePackage::PinnedBaseView {
public:
    static constexpr int segmentCount = 20;
    using Column = std::array<std::shared_ptr<UIKit::UIView>, segmentCount>;

    VolumeMeterView();
    explicit VolumeMeterView(const UIKit::CGRect& frame);

    const double volumeCorrectionFactor = 1.8;
    const UIKit::UIColor silentColor = UIKit::UIColor::white(1, 0.3);
    const UIKit::UIColor yellowColor = UIKit::UIColor::systemYellowColor();
    const UIKit::UIColor greenColor = UIKit::UIColor::systemGreenColor();
    const UIKit::UIColor redColor = UIKit::UIColor::systemRedColor();

    // Outlets: leftBox[0] … leftBox[19] and rightBox[0] … rightBox[19], index 0 the lowest level.
    Column leftBox;
    Column rightBox;

    // The last level given for a channel (normally 0 to 1); giving one repaints its column.
    double leftVolume() const { return leftVolume_; }
    void setLeftVolume(double volume);
    double rightVolume() const { return rightVolume_; }
    void setRightVolume(double volume);
    // The levels the columns show: the given ones, boosted.
    double internalLeftVolume() const { return internalLeftVolume_; }
    double internalRightVolume() const { return internalRightVolume_; }

    virtual const Column& leftBoxes() const { return leftBox; }
    virtual const Column& rightBoxes() const { return rightBox; }
    // Paint a column for its displayed level.
    virtual void updateLeft();
    virtual void updateRight();
    // The 20 segment colours for a displayed level; a level that is not a number lights nothing.
    virtual std::vector<UIKit::UIColor> volumeColors(double level) const;

    // Once the nib's segments are connected: a fresh meter shows every segment unlit.
    void awakeFromNib();

private:
    void paint(const Column& boxes, double level);

    double leftVolume_ = 0;
    double rightVolume_ = 0;
    double internalLeftVolume_ = 0;
    double internalRightVolume_ = 0;
};

} // namespace VelmoraPro
