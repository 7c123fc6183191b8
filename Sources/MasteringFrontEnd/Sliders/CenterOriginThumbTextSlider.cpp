/*
 * Ties a slider to its track images and to the label over its thumb. A new frame or bounds redraws
 * the images, since they are drawn for one width; a value change or a layout pass only picks among
 * those already drawn.
 */
#include "MasteringFrontEnd/Sliders/CenterOriginThumbTextSlider.h"

#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"

using namespace UIKit;

namespace OVBasePackage {

CenterOriginThumbTextSlider::CenterOriginThumbTextSlider()
    : thumbTextLabel_(std::make_shared<UILabel>()), track_(*this) {
    addTarget(
        this, [this](UIControl&, const UIEvent*) { track_.valueChanged(); }, UIControlEventValueChanged);
    // Until here track_ holds just a reference to this slider; this call draws its first images.
    track_.rebuild();
    addSubview(thumbTextLabel_);
    thumbTextLabel_->setTextAlignment(NSTextAlignment::center);
    thumbTextLabel_->layer().setZPosition(layer().zPosition() + 1);
}

CenterOriginThumbTextSlider::CenterOriginThumbTextSlider(const CGRect& frame)
    : CenterOriginThumbTextSlider() {
    setFrame(frame);
}

void CenterOriginThumbTextSlider::setFrame(const CGRect& frame) {
    UISlider::setFrame(frame);
    track_.rebuild();
}

void CenterOriginThumbTextSlider::setBounds(const CGRect& bounds) {
    UISlider::setBounds(bounds);
    track_.rebuild();
}

void CenterOriginThumbTextSlider::layoutSubviews() {
    // Picked before the base class lays out, so that its pass works with the images for the
    // current value.
    track_.setTrackImage();
    UISlider::layoutSubviews();
    thumbTextLabel_->setFrame(ThumbTextSlider::labelFrame(thumbRect(bounds(), trackRect(bounds()), value())));
    thumbTextLabel_->setTextColor(UIColor::whiteColor());
    thumbTextLabel_->setFont(UIFont::systemFont(10));
}

} // namespace OVBasePackage
