#pragma once

#include "UIKit/Controls/UIControl.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/Drawing/UIImage.h"

#include <memory>
#include <optional>

namespace OVBasePackage {

// An upright slider: a standard horizontal slider turned on its side inside this control. The
// inner slider does the tracking and sends the actions; targets added here go to it, so it is the
// sender.
class OVVerticalSlider : public UIKit::UIControl {
public:
    // With the package's fader cap as its thumb.
    OVVerticalSlider();
    explicit OVVerticalSlider(const UIKit::CGRect& frame);
    // With `thumb` as its thumb's picture; a null picture leaves the standard round thumb.
    explicit OVVerticalSlider(UIKit::UIImage thumb);

    // The inner slider, a subview of this control.
    UIKit::UISlider& slider() const { return *slider_; }

    // false: the minimum is at the bottom; true: the minimum is at the top.
    bool ascending() const { return ascending_; }
    void setAscending(bool ascending);

    float minimumValue() const { return slider_->minimumValue(); }
    void setMinimumValue(float value) { slider_->setMinimumValue(value); }
    float maximumValue() const { return slider_->maximumValue(); }
    void setMaximumValue(float value) { slider_->setMaximumValue(value); }
    float value() const { return slider_->value(); }
    // Moves the inner slider with animation.
    void setValue(float value) { slider_->setValue(value, true); }
    bool isContinuous() const { return slider_->isContinuous; }
    void setContinuous(bool continuous) { slider_->isContinuous = continuous; }

    std::optional<UIKit::UIColor> thumbTintColor() const { return slider_->thumbTintColor(); }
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

    // Passed to the inner slider; this control sends no actions of its own.
    void addTarget(const void* target, Action action, std::uint32_t events);
    void addAction(Action action, std::uint32_t events) { addTarget(nullptr, std::move(action), events); }
    void removeTarget(const void* target, std::uint32_t events) override;

    void layoutSubviews() override;
    UIKit::CGSize intrinsicContentSize() const override;

private:
    // The thumb picture and the turn that matches the direction.
    void updateSlider();

    std::shared_ptr<UIKit::UISlider> slider_;
    UIKit::UIImage thumb_;
    bool ascending_ = false;
};

} // namespace OVBasePackage
