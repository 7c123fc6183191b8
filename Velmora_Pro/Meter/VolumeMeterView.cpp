/*
 * Turns each channel's level into the background colours of its column of segments. A setter
 * stores the given level and its boosted form, then the update method works out one colour per
 * segment and paints the column. Both channels take the same path.
 */
#include "Velmora_Pro/Meter/VolumeMeterView.h"

#include "Velmora_Pro/Meter/VolumeMeterViewNib.h"

using namespace UIKit;
using namespace OVBasePackage;

namespace VelmoraPro {

namespace {
constexpr double squareRootOfTwo = 1.4142135623730951;
}

VolumeMeterView::VolumeMeterView() : VolumeMeterView(CGRect{}) {}

VolumeMeterView::VolumeMeterView(const CGRect& frame) : PinnedBaseView(frame) {
    registerVolumeMeterViewNib();
}

void VolumeMeterView::setLeftVolume(double volume) {
    leftVolume_ = volume;
    // A level of 0.2 becomes 0.2 × 1.8 × 1.414 ≈ 0.51 and lights segments 0 to 10.
    internalLeftVolume_ = volume * volumeCorrectionFactor * squareRootOfTwo;
    updateLeft();
}

void VolumeMeterView::setRightVolume(double volume) {
    rightVolume_ = volume;
    internalRightVolume_ = volume * volumeCorrectionFactor * squareRootOfTwo;
    updateRight();
}

void VolumeMeterView::updateLeft() {
    paint(leftBoxes(), internalLeftVolume_);
}

void VolumeMeterView::updateRight() {
    paint(rightBoxes(), internalRightVolume_);
}

void VolumeMeterView::paint(const Column& boxes, double level) {
    const auto colors = volumeColors(level);
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        // Segments are null until the nib connects them; a level set earlier is kept, and
        // awakeFromNib() paints it.
        if (boxes[k])
            boxes[k]->setBackgroundColor(colors[k]);
    }
}

std::vector<UIColor> VolumeMeterView::volumeColors(double level) const {
    std::vector<UIColor> colors;
    colors.reserve(segmentCount);
    for (int k = 0; k < segmentCount; ++k) {
        const double threshold = k * 0.05;
        // Negated so that a NaN level, which fails every comparison, counts as silent.
        if (!(level > threshold))
            colors.push_back(silentColor);
        else if (threshold > 0.9)
            colors.push_back(redColor);
        else if (threshold > 0.6)
            colors.push_back(yellowColor);
        else
            colors.push_back(greenColor);
    }
    return colors;
}

void VolumeMeterView::awakeFromNib() {
    updateLeft();
    updateRight();
}

} // namespace VelmoraPro
