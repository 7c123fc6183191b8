#pragma once

#include "UIKit/Controls/UIControl.h"
#include "UIKit/Views/UIImageView.h"

#include <map>

namespace UIKit {

// A horizontal slider: a track split at the thumb into a minimum (left) and maximum (right) part.
// Dragging the thumb changes the value and sends value-changed (continuously, or once at the end);
// a click on the track moves the thumb there first, and each notch of the mouse wheel, like each
// arrow key while the slider has the keyboard focus, steps the value by a twentieth of the range (up
// or right raises it). Setting the value from code sends nothing.
class UISlider : public UIControl {
public:
    UISlider();
    explicit UISlider(const CGRect& frame);

    float value() const { return value_; }
    void setValue(float value, bool animated = false);
    float minimumValue() const { return minimum_; }
    void setMinimumValue(float v);
    float maximumValue() const { return maximum_; }
    void setMaximumValue(float v);
    bool isContinuous = true;

    std::optional<UIColor> thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<UIColor> c);
    std::optional<UIColor> minimumTrackTintColor() const { return minimumTrackTint_; }
    void setMinimumTrackTintColor(std::optional<UIColor> c);
    std::optional<UIColor> maximumTrackTintColor() const { return maximumTrackTint_; }
    void setMaximumTrackTintColor(std::optional<UIColor> c);

    void setThumbImage(const UIImage& image, std::uint32_t state = UIControlStateNormal);
    void setMinimumTrackImage(const UIImage& image, std::uint32_t state = UIControlStateNormal);
    void setMaximumTrackImage(const UIImage& image, std::uint32_t state = UIControlStateNormal);
    UIImage thumbImage(std::uint32_t state) const;
    UIImage minimumTrackImage(std::uint32_t state) const;
    UIImage maximumTrackImage(std::uint32_t state) const;
    UIImage currentThumbImage() const;
    UIImage currentMinimumTrackImage() const;
    UIImage currentMaximumTrackImage() const;

    virtual CGRect trackRect(const CGRect& bounds) const;
    virtual CGRect thumbRect(const CGRect& bounds, const CGRect& trackRect, float value) const;

    bool beginTracking(const UITouch& touch, const UIEvent* event) override;
    bool continueTracking(const UITouch& touch, const UIEvent* event) override;
    void endTracking(const UITouch* touch, const UIEvent* event) override;
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;
    bool scrollWheel(const UIScrollWheelEvent& wheel) override;
    bool pressWithKey(const std::string& key) override;
    void layoutSubviews() override;
    CGSize intrinsicContentSize() const override;
    void setHighlighted(bool highlighted) override;
    void tintColorDidChange() override { setNeedsLayout(); }

protected:
    // The value under a point on the track (clamped to the range), keeping the grab offset.
    float valueForTrackPoint(CGPoint point) const;
    // Sets the value as the user's drag does: clamped, then value-changed when continuous.
    void setValueFromTracking(float value);

private:
    static UIImage lookup(const std::map<std::uint32_t, UIImage>& table, std::uint32_t state);
    // Steps the value by `steps` twentieths of the range, as the user does, sending value-changed.
    void step(int steps);
    float value_ = 0, minimum_ = 0, maximum_ = 1;
    std::optional<UIColor> thumbTint_, minimumTrackTint_, maximumTrackTint_;
    std::map<std::uint32_t, UIImage> thumbImages_, minimumTrackImages_, maximumTrackImages_;
    std::shared_ptr<UIImageView> minimumTrackView_, maximumTrackView_, thumbView_;
    UIImage defaultThumb_;
    std::optional<UIColor> defaultThumbTint_;
    static constexpr float stepsPerRange = 20;
    CGFloat grabOffset_ = 0;
    CGFloat wheelTravel_ = 0;
    bool changedWhileTracking_ = false;
};

} // namespace UIKit
