/*
 * Shows a horizontal slider upright by turning it a quarter turn inside this control. Values,
 * tints and targets pass straight to the inner slider; this control adds the turn, the thumb
 * picture and the layout, which fits the inner slider's length to the control's height.
 */
#include "MasteringFrontEnd/Sliders/OVVerticalSlider.h"

#include "MasteringFrontEnd/Sliders/SliderImages.h"

#include "UIKit/Views/UIImageView.h"

#include <numbers>

using namespace UIKit;

namespace OVBasePackage {

OVVerticalSlider::OVVerticalSlider() : OVVerticalSlider(sliderButtonHorizontalImage()) {}

OVVerticalSlider::OVVerticalSlider(const CGRect& frame) : OVVerticalSlider() {
    setFrame(frame);
}

OVVerticalSlider::OVVerticalSlider(UIImage thumb)
    : slider_(std::make_shared<UISlider>()), thumb_(std::move(thumb)) {
    updateSlider();
    addSubview(slider_);
}

void OVVerticalSlider::setAscending(bool ascending) {
    ascending_ = ascending;
    updateSlider();
    // The thumb's counter-turn depends on the direction too, and it is set only in layoutSubviews.
    setNeedsLayout();
}

void OVVerticalSlider::updateSlider() {
    for (auto state : {UIControlStateNormal, UIControlStateSelected, UIControlStateHighlighted})
        slider_->setThumbImage(thumb_, state);
    constexpr double quarterTurn = std::numbers::pi / 2;
    // Turning by -90 degrees points the slider's right end, its maximum, upward; +90 points it
    // downward. The flip, applied before the +90 turn, keeps the slider's lower edge on the right
    // in both directions.
    slider_->setTransform(
        ascending_ ? CGAffineTransform::scale(1, -1).concatenating(CGAffineTransform::rotation(quarterTurn))
                   : CGAffineTransform::rotation(-quarterTurn));
}

void OVVerticalSlider::addTarget(const void* target, Action action, std::uint32_t events) {
    slider_->addTarget(target, std::move(action), events);
}

void OVVerticalSlider::removeTarget(const void* target, std::uint32_t events) {
    slider_->removeTarget(target, events);
}

void OVVerticalSlider::layoutSubviews() {
    UIControl::layoutSubviews();
    // The thumb's picture is turned back so that it keeps its own orientation on screen.
    if (auto* thumb = dynamic_cast<UIImageView*>(
            slider_->subviews().empty() ? nullptr : slider_->subviews().back().get()))
        thumb->setTransform(
            CGAffineTransform::rotation(ascending_ ? -std::numbers::pi / 2 : std::numbers::pi / 2));
    CGRect sliderBounds = slider_->bounds();
    // Lengths are set in the slider's own unturned axes: a control 40 wide and 200 high gives it a
    // width of 200. Bounds and centre are used because a view's frame is not reliable under a
    // transform.
    sliderBounds.size.width = bounds().size.height;
    // A slider made without a frame has no height yet: give it its natural one, so that it shows
    // and can be touched.
    if (sliderBounds.size.height <= 0)
        sliderBounds.size.height = slider_->intrinsicContentSize().height;
    slider_->setBounds(sliderBounds);
    slider_->setCenter({bounds().midX(), bounds().midY()});
}

CGSize OVVerticalSlider::intrinsicContentSize() const {
    const CGSize size = slider_->intrinsicContentSize();
    return {size.height, size.width};
}

} // namespace OVBasePackage
