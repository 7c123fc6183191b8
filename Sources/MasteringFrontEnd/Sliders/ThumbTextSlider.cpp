/*
 * Keeps a centred label above the thumb by placing it again after each base layout pass. The
 * placing rule is static, so that other sliders can share it.
 */
#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"

using namespace UIKit;

namespace OVBasePackage {

ThumbTextSlider::ThumbTextSlider() : thumbTextLabel_(std::make_shared<UILabel>()) {
    addSubview(thumbTextLabel_);
    thumbTextLabel_->setTextColor(UIColor::whiteColor());
    thumbTextLabel_->setFont(UIFont::systemFont(10));
    thumbTextLabel_->setTextAlignment(NSTextAlignment::center);
    thumbTextLabel_->layer().setZPosition(layer().zPosition() + 1);
}

ThumbTextSlider::ThumbTextSlider(const CGRect& frame) : ThumbTextSlider() {
    setFrame(frame);
}

// A 30 x 30 thumb at (100, 10) gives a 70 x 30 label at (80, -15), partly above the slider's
// bounds.
CGRect ThumbTextSlider::labelFrame(const CGRect& thumb) {
    return {thumb.origin.x - 20, thumb.origin.y - 25, thumb.size.width + 40, thumb.size.height};
}

void ThumbTextSlider::layoutSubviews() {
    UISlider::layoutSubviews();
    thumbTextLabel_->setFrame(labelFrame(thumbRect(bounds(), trackRect(bounds()), value())));
}

} // namespace OVBasePackage
