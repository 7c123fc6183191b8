/*
 * Wraps a UISlider in a control of its own and passes range, value, tints and continuity straight
 * through, so the inner slider holds all of that state. The wrapper itself stores only the
 * direction and the pointer to the slider.
 */
#pragma once

#include "UIKit/UIControl.h"
#include "UIKit/UISlider.h"

#include <memory>

namespace OVBasePackage {

// A slider turned upright. With `ascending` false its maximum is at the top, with true at the
// bottom. Targets are registered on the inner slider, so actions arrive with it as sender.
class OVVerticalSlider : public UIKit::UIControl {
public:
    OVVerticalSlider();
    explicit OVVerticalSlider(const UIKit::CGRect& frame);

    // The reference is valid only while this control, or another holder of the slider, lives.
    UIKit::UISlider& slider() const { return *slider_; }

    bool ascending() const { return ascending_; }
    void setAscending(bool ascending);

    float minimumValue() const { return slider_->minimumValue(); }
    void setMinimumValue(float value) { slider_->setMinimumValue(value); }
    float maximumValue() const { return slider_->maximumValue(); }
    void setMaximumValue(float value) { slider_->setMaximumValue(value); }
    float value() const { return slider_->value(); }
    // Moves the thumb with animation.
    void setValue(float value) { slider_->setValue(value, true); }
    std::optional<UIKit::UIColor> thumbTintColor() const { return slider_->thumbTintColor(); }
    // No colour is substituted here: an empty optional reaches the slider as it is. The same holds
    // for both track tints.
    void setThumbTintColor(std::optional<UIKit::UIColor> color) {
        slider_->setThumbTintColor(std::move(color));
    }
    std::optional<UIKit::UIColor> minimumTrackTintColor() const { return slider_->minimumTrackTintColor(); }
    void setMinimumTrackTintColor(std::optional<UIKit::UIColor> color) {
        slider_->setMinimumTrackTintColor(std::move(color));
    }
    std::optional<UIKit::UIColor> maximumTrackTintColor() const { return slider_->maximumTrackTintColor(); }
    void setMaximumTrackTintColor(std::optional<UIKit::UIColor> color) {
        slider_->setMaximumTrackTintColor(std::move(color));
    }
    // isContinuous is a plain member of the slider, so this pair reads and writes it without a
    // call.
    bool isContinuous() const { return slider_->isContinuous; }
    void setContinuous(bool continuous) { slider_->isContinuous = continuous; }

    void addTarget(const void* target, Action action, std::uint32_t events);
    void removeTarget(const void* target, std::uint32_t events) override;

    void layoutSubviews() override;
    UIKit::CGSize intrinsicContentSize() const override;

private:
    void updateSlider();

    // The accessors above dereference this without a check, so both constructors must leave it
    // set.
    std::shared_ptr<UIKit::UISlider> slider_;
    bool ascending_ = false;
};

} // namespace OVBasePackage
