/*
 * Turns the level written for a channel into segment colours. A setter stores the raw level and
 * the boosted one, then paints that side's boxes with the colours the scale and palette give for
 * the boosted level. Boxes arrive separately through connectBoxes.
 */
#include "MasteringFrontEnd/Meters/StereoVolumeMeterView.h"

#include "UIKit/Application/BundleResources.h"

#include <numbers>

namespace OVBasePackage {

using namespace UIKit;

StereoVolumeMeterView::StereoVolumeMeterView(const SegmentScale& scale) : scale_(scale) {}

const Foundation::Bundle& StereoVolumeMeterView::xibBundle() const {
    return sharedPackageBundle();
}

void StereoVolumeMeterView::setLeftVolume(double volume) {
    leftVolume_ = volume;
    // A written 0.25 is shown as 0.25 * 1.8 * 1.414, about 0.64.
    internalLeftVolume_ = volume * volumeCorrectionFactor * std::numbers::sqrt2;
    updateLeft();
}

void StereoVolumeMeterView::setRightVolume(double volume) {
    rightVolume_ = volume;
    internalRightVolume_ = volume * volumeCorrectionFactor * std::numbers::sqrt2;
    updateRight();
}

void StereoVolumeMeterView::updateLeft() {
    paint(leftBox_, internalLeftVolume_);
}

void StereoVolumeMeterView::updateRight() {
    paint(rightBox_, internalRightVolume_);
}

std::vector<UIColor> StereoVolumeMeterView::volumeColors(double level) const {
    return segmentColors(scale_, palette_, level);
}

void StereoVolumeMeterView::connectBoxes(std::vector<std::shared_ptr<UIView>> left,
                                         std::vector<std::shared_ptr<UIView>> right) {
    leftBox_ = std::move(left);
    rightBox_ = std::move(right);
    // Levels written before the boxes arrived were stored but had nothing to paint, so both sides
    // are painted here.
    updateLeft();
    updateRight();
}

void StereoVolumeMeterView::paint(const std::vector<std::shared_ptr<UIView>>& boxes, double level) const {
    const auto colors = volumeColors(level);
    // The shorter list sets the limit, so surplus boxes keep their colour.
    for (std::size_t i = 0; i < boxes.size() && i < colors.size(); ++i)
        boxes[i]->setBackgroundColor(colors[i]);
}

} // namespace OVBasePackage
