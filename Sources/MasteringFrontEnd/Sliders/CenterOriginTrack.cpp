/*
 * Draws two images for each side of the slider, a plain background and a composite ending in a
 * foreground bar, and picks one per side by comparing the value with the middle of the range. Each
 * image spans half the slider, so a change of width calls for rebuild, while a change of value
 * needs only setTrackImage.
 */
#include "MasteringFrontEnd/Sliders/CenterOriginTrack.h"

#include "UIKit/Drawing/UIGraphicsImageRenderer.h"

#include <algorithm>

using namespace UIKit;

namespace OVBasePackage {

namespace {

constexpr CGFloat barWidth = 3;

UIImage filled(CGSize size, const UIColor& color) {
    return UIGraphicsImageRenderer(size).image([&](CGContext& c) {
        c.setFillColor(color);
        c.fill({0, 0, size.width, size.height});
    });
}

} // namespace

CenterOriginTrack::CenterOriginTrack(UISlider& slider) : slider_(slider) {
    feedbackGenerator_.prepare();
}

float CenterOriginTrack::center() const {
    return (slider_.minimumValue() + slider_.maximumValue()) * 0.5f;
}

void CenterOriginTrack::prepareMinimumTrackImage() {
    // Half the slider less the side's inset, kept from going negative while the frame is still
    // empty.
    const CGFloat width =
        std::max(0.0, slider_.frame().size.width * 0.5 - slider_.alignmentRectInsets().left);
    const CGFloat h = trackHeight;
    minimumBackgroundImage_ = filled({width, h}, minimumTrackBackgroundColor);
    const UIImage bar = filled({barWidth, h}, minimumTrackForegroundColor);
    // The bar sits at the right end, and the one strip that stretches lies inside it. For a 200 pt
    // slider with no inset, width is 100 and the composite 103: the caps keep 0-101 and 102-103,
    // so a longer track grows the foreground from the middle to the thumb.
    const UIImage composite = UIGraphicsImageRenderer({width + barWidth, h}).image([&](CGContext& c) {
        c.drawImage(minimumBackgroundImage_, {0, 0, width + barWidth, h});
        c.drawImage(bar, {width, 0, barWidth, h});
    });
    // The middle strip is one solid colour, so stretching it draws what tiling would, without the
    // seams tiling a 1 pt strip leaves at fractional scales.
    minimumTrackStretchableImage_ =
        composite.resizableImage({0, width + 1, 0, 1}, UIImageResizingMode::stretch);
}

void CenterOriginTrack::prepareMaximumTrackImage() {
    const CGFloat width =
        std::max(0.0, slider_.frame().size.width * 0.5 - slider_.alignmentRectInsets().right);
    const CGFloat h = trackHeight;
    maximumBackgroundImage_ = filled({width, h}, maximumTrackBackgroundColor);
    const UIImage bar = filled({barWidth, h}, maximumTrackForegroundColor);
    const UIImage composite = UIGraphicsImageRenderer({barWidth + width, h}).image([&](CGContext& c) {
        // The bar is drawn over the full width first; the background then covers all but its first
        // 3 pt.
        c.drawImage(bar, {0, 0, barWidth + width, h});
        c.drawImage(maximumBackgroundImage_, {barWidth, 0, width, h});
    });
    maximumTrackStretchableImage_ =
        composite.resizableImage({0, 1, 0, width + 1}, UIImageResizingMode::stretch);
}

void CenterOriginTrack::chooseMinimumTrackImage() {
    // The maximum side makes the same test with the images swapped, so one side at a time carries
    // the foreground bar. A value on the middle counts as below it.
    const UIImage& image =
        slider_.value() <= center() ? minimumBackgroundImage_ : minimumTrackStretchableImage_;
    if (!(slider_.minimumTrackImage(UIControlStateNormal) == image))
        slider_.setMinimumTrackImage(image);
}

void CenterOriginTrack::chooseMaximumTrackImage() {
    const UIImage& image =
        slider_.value() <= center() ? maximumTrackStretchableImage_ : maximumBackgroundImage_;
    if (!(slider_.maximumTrackImage(UIControlStateNormal) == image))
        slider_.setMaximumTrackImage(image);
}

void CenterOriginTrack::setTrackImage() {
    chooseMinimumTrackImage();
    chooseMaximumTrackImage();
}

// The images come first, as the choosers read what the prepare steps store. Colours and
// trackHeight are read only while drawing, so a change to them shows after the next rebuild.
void CenterOriginTrack::rebuild() {
    prepareMinimumTrackImage();
    prepareMaximumTrackImage();
    setTrackImage();
}

void CenterOriginTrack::valueChanged() {
    setTrackImage();
    // An exact comparison: with a range of -12 to 12, 0 ticks and 0.01 does not.
    if (slider_.value() == center() && isCenterFeedbackEnabled)
        feedbackGenerator_.impactOccurred();
}

} // namespace OVBasePackage
