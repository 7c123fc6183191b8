/*
 * A slider that carries its own label and places it over the thumb again in every layout pass, so
 * a change of value needs a layout to move the label.
 */
#include "Velmora_Pro_Extension/UI/ThumbTextSlider.h"

using namespace UIKit;

namespace VelmoraExtension {

ThumbTextSlider::ThumbTextSlider() : thumbTextLabel(std::make_shared<UILabel>()) {}

ThumbTextSlider::ThumbTextSlider(const CGRect& frame)
    : UISlider(frame), thumbTextLabel(std::make_shared<UILabel>()) {}

void ThumbTextSlider::awakeFromNib() {
    addSubview(thumbTextLabel);
    thumbTextLabel->setTextAlignment(NSTextAlignment::center);
    // One above the slider's own z position, to keep the text in front of the track and thumb.
    thumbTextLabel->layer().setZPosition(layer().zPosition() + 1);
}

void ThumbTextSlider::layoutSubviews() {
    UISlider::layoutSubviews();
    const CGRect thumb = thumbRect(bounds(), trackRect(bounds()), value());
    thumbTextLabel->setFrame({thumb.origin.x, thumb.origin.y - 25, thumb.size.width, thumb.size.height});
    thumbTextLabel->setTextColor(UIColor::whiteColor());
    thumbTextLabel->setFont(UIFont::systemFont(10));
}

} // namespace VelmoraExtension
