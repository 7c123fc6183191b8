/*
 * Passes the slider's changes of size, colour and value on to a CenterOriginTrack, which holds the
 * colours and track height and looks after the images. A colour change prepares and chooses the
 * images of one side, while a new size or track height rebuilds the track.
 */
#include "MasteringFrontEnd/Sliders/CenterOriginSlider.h"

using namespace UIKit;

namespace OVBasePackage {

CenterOriginSlider::CenterOriginSlider() : track_(*this) {
    addTarget(
        this, [this](UIControl&, const UIEvent*) { track_.valueChanged(); }, UIControlEventValueChanged);
    track_.rebuild();
}

// The delegated constructor has finished by the time setFrame runs, so the track is built once
// without the frame and again with it.
CenterOriginSlider::CenterOriginSlider(const CGRect& frame) : CenterOriginSlider() {
    setFrame(frame);
}

void CenterOriginSlider::setMinimumTrackBackgroundColor(const UIColor& color) {
    track_.minimumTrackBackgroundColor = color;
    // The colour must be stored before the image is prepared, and the image prepared before one is
    // chosen.
    track_.prepareMinimumTrackImage();
    track_.chooseMinimumTrackImage();
}

void CenterOriginSlider::setMinimumTrackForegroundColor(const UIColor& color) {
    track_.minimumTrackForegroundColor = color;
    track_.prepareMinimumTrackImage();
    track_.chooseMinimumTrackImage();
}

void CenterOriginSlider::setMaximumTrackBackgroundColor(const UIColor& color) {
    track_.maximumTrackBackgroundColor = color;
    track_.prepareMaximumTrackImage();
    track_.chooseMaximumTrackImage();
}

void CenterOriginSlider::setMaximumTrackForegroundColor(const UIColor& color) {
    track_.maximumTrackForegroundColor = color;
    track_.prepareMaximumTrackImage();
    track_.chooseMaximumTrackImage();
}

void CenterOriginSlider::setTrackHeight(CGFloat height) {
    track_.trackHeight = height;
    track_.rebuild();
}

void CenterOriginSlider::setFrame(const CGRect& frame) {
    UISlider::setFrame(frame);
    // The base takes the new size first, so the rebuild sees it.
    track_.rebuild();
}

void CenterOriginSlider::setBounds(const CGRect& bounds) {
    UISlider::setBounds(bounds);
    track_.rebuild();
}

void CenterOriginSlider::layoutSubviews() {
    track_.setTrackImage();
    UISlider::layoutSubviews();
}

} // namespace OVBasePackage
