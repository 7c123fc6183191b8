#include "Velmora_Pro/Controls/VerticalSlider.h"

#include "UIKit/BundleResources.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"

#include <numbers>

using namespace UIKit;

namespace VelmoraPro {

VerticalSlider::VerticalSlider() : slider_(std::make_shared<UISlider>()) {
    updateSlider();
    // A plain slider starts with no size: give it its natural thickness, which layout keeps.
    slider_->setBounds({0, 0, 0, slider_->intrinsicContentSize().height});
    addSubview(slider_);
}

VerticalSlider::VerticalSlider(const CGRect& frame) : VerticalSlider() {
    setFrame(frame);
}

void VerticalSlider::setAscending(bool ascending) {
    ascending_ = ascending;
    updateSlider();
}

void VerticalSlider::updateSlider() {
    const auto thumb = imageNamed("sliderButton_horizontal", Foundation::Bundle::main());
    if (thumb) {
        for (auto state : {UIControlStateNormal, UIControlStateSelected, UIControlStateHighlighted}) {
            slider_->setThumbImage(thumb, state);
        }
    }
    constexpr auto quarterTurn = std::numbers::pi / 2;
    slider_->setTransform(ascending_ ? CGAffineTransform::rotation(quarterTurn).scaledBy(1, -1)
                                     : CGAffineTransform::rotation(-quarterTurn));
    setNeedsLayout();
}

void VerticalSlider::layoutSubviews() {
    UIControl::layoutSubviews();
    if (auto thumb = std::dynamic_pointer_cast<UIImageView>(
            slider_->subviews().empty() ? nullptr : slider_->subviews().back())) {
        // Undoes the turn for the thumb's picture, which is drawn upright.
        constexpr auto quarterTurn = std::numbers::pi / 2;
        thumb->setTransform(CGAffineTransform::rotation(ascending_ ? -quarterTurn : quarterTurn));
    }
    auto sliderBounds = slider_->bounds();
    sliderBounds.size.width = bounds().size.height;
    slider_->setBounds(sliderBounds);
    slider_->setCenter({bounds().midX(), bounds().midY()});
}

CGSize VerticalSlider::intrinsicContentSize() const {
    const auto size = slider_->intrinsicContentSize();
    return {size.height, size.width};
}

void VerticalSlider::addTarget(const void* target, Action action, std::uint32_t events) {
    slider_->addTarget(target, std::move(action), events);
}

void VerticalSlider::removeTarget(const void* target, std::uint32_t events) {
    slider_->removeTarget(target, events);
}

} // namespace VelmoraPro
