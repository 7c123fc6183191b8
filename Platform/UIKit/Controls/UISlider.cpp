/*
 * Holds a value within a range and shows it with three image views: a track on each side and a
 * thumb over their meeting point. Touches go through valueForTrackPoint to setValueFromTracking,
 * while keys and the mouse wheel go through step; both lay out at once and send value-changed. The
 * public setters send no event. Geometry comes from trackRect and thumbRect, which both layout and
 * touch handling use, so the thumb is grabbed where it is drawn.
 */
#include "UIKit/Controls/UISlider.h"

#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "UIKit/Events/UIGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {
constexpr CGFloat kThumbDiameter = 28;
constexpr CGFloat kTrackHeight = 4;

// Draws a 28-point disc in a 32-point image. The margin leaves room for the faint dark disc behind
// it, which is a point wider and sits slightly lower, ending exactly at the image's bottom edge.
UIImage defaultThumb(const std::optional<UIColor>& tint) {
    UIGraphicsImageRenderer renderer({kThumbDiameter + 4, kThumbDiameter + 4});
    return renderer.image([&](CGContext& c) {
        c.setFillColor(UIColor::white(0, 0.12));
        c.fillEllipse({1.5, 3, kThumbDiameter + 1, kThumbDiameter + 1});
        c.setFillColor(tint.value_or(UIColor::whiteColor()));
        c.fillEllipse({2, 2, kThumbDiameter, kThumbDiameter});
        c.setStrokeColor(UIColor::white(0, 0.08));
        c.setLineWidth(0.5);
        c.addPath(UIBezierPath::ovalIn({2, 2, kThumbDiameter, kThumbDiameter}).cgPath());
        c.strokePath();
    });
}
} // namespace

UISlider::UISlider()
    : minimumTrackView_(std::make_shared<UIImageView>()), maximumTrackView_(std::make_shared<UIImageView>()),
      thumbView_(std::make_shared<UIImageView>()) {
    for (auto* track : {minimumTrackView_.get(), maximumTrackView_.get()}) {
        track->layer().setCornerRadius(kTrackHeight / 2);
        track->setClipsToBounds(true);
    }
    addSubview(minimumTrackView_);
    addSubview(maximumTrackView_);
    addSubview(thumbView_); // last: the thumb's picture
}

UISlider::UISlider(const CGRect& frame) : UISlider() {
    setFrame(frame);
}

void UISlider::setValue(float value, bool animated) {
    value = std::clamp(value, minimum_, maximum_);
    if (value == value_)
        return;
    value_ = value;
    // Laying out inside the animation block makes the frame changes animate; a deferred layout
    // would run after the block had ended.
    if (animated) {
        UIView::animate(0.2, [this] { layoutSubviews(); });
    } else {
        setNeedsLayout();
    }
}

void UISlider::setMinimumValue(float v) {
    minimum_ = v;
    // Pushes the other bound along so that the minimum never exceeds the maximum, which every
    // clamp here needs. With a range of 0 to 1, a minimum of 5 gives 5 to 5 and a value of 5.
    maximum_ = std::max(maximum_, v);
    value_ = std::clamp(value_, minimum_, maximum_);
    setNeedsLayout();
}

void UISlider::setMaximumValue(float v) {
    maximum_ = v;
    minimum_ = std::min(minimum_, v);
    value_ = std::clamp(value_, minimum_, maximum_);
    setNeedsLayout();
}

void UISlider::setThumbTintColor(std::optional<UIColor> c) {
    // Tints and images are only stored here; layoutSubviews applies them.
    thumbTint_ = std::move(c);
    setNeedsLayout();
}
void UISlider::setMinimumTrackTintColor(std::optional<UIColor> c) {
    minimumTrackTint_ = std::move(c);
    setNeedsLayout();
}
void UISlider::setMaximumTrackTintColor(std::optional<UIColor> c) {
    maximumTrackTint_ = std::move(c);
    setNeedsLayout();
}

void UISlider::setThumbImage(const UIImage& image, std::uint32_t state) {
    thumbImages_[state] = image;
    setNeedsLayout();
}
void UISlider::setMinimumTrackImage(const UIImage& image, std::uint32_t state) {
    minimumTrackImages_[state] = image;
    setNeedsLayout();
}
void UISlider::setMaximumTrackImage(const UIImage& image, std::uint32_t state) {
    maximumTrackImages_[state] = image;
    setNeedsLayout();
}

// Looks for the exact state value, then for the normal image, and otherwise returns an empty one.
// Combined states are not split: highlighted and selected together do not find an image set for
// highlighted alone.
UIImage UISlider::lookup(const std::map<std::uint32_t, UIImage>& table, std::uint32_t state) {
    if (auto it = table.find(state); it != table.end())
        return it->second;
    if (auto it = table.find(UIControlStateNormal); it != table.end())
        return it->second;
    return {};
}

UIImage UISlider::thumbImage(std::uint32_t state) const {
    return lookup(thumbImages_, state);
}
UIImage UISlider::minimumTrackImage(std::uint32_t state) const {
    return lookup(minimumTrackImages_, state);
}
UIImage UISlider::maximumTrackImage(std::uint32_t state) const {
    return lookup(maximumTrackImages_, state);
}
UIImage UISlider::currentThumbImage() const {
    return thumbImage(state());
}
UIImage UISlider::currentMinimumTrackImage() const {
    return minimumTrackImage(state());
}
UIImage UISlider::currentMaximumTrackImage() const {
    return maximumTrackImage(state());
}

CGRect UISlider::trackRect(const CGRect& b) const {
    const UIImage minImage = currentMinimumTrackImage();
    // The minimum track's image sets the height of both sides.
    const CGFloat height = minImage && minImage.size().height > 0 ? minImage.size().height : kTrackHeight;
    return {b.origin.x, b.midY() - height / 2, b.size.width, height};
}

CGRect UISlider::thumbRect(const CGRect& b, const CGRect& track, float value) const {
    const UIImage image = currentThumbImage();
    const CGSize size = image ? image.size() : CGSize{kThumbDiameter + 4, kThumbDiameter + 4};
    const float span = maximum_ - minimum_;
    // An empty range puts the thumb at the left end instead of dividing by zero.
    const double fraction = span > 0 ? (std::clamp(value, minimum_, maximum_) - minimum_) / span : 0;
    // The thumb travels the track's width less its own, so it stays within the ends. On a
    // 200-point track from 0 with a 32-point thumb, 0.25 gives x = 168 * 0.25 = 42 and a centre at
    // 58.
    const CGFloat x = track.minX() + (track.size.width - size.width) * fraction;
    return {x, b.midY() - size.height / 2, size.width, size.height};
}

void UISlider::layoutSubviews() {
    UIControl::layoutSubviews();
    const CGRect b = bounds();
    const CGRect track = trackRect(b);
    const CGRect thumb = thumbRect(b, track, value_);
    // The two tracks meet under the thumb's centre, where the thumb covers the seam.
    const CGFloat split = thumb.midX();

    const UIImage minImage = currentMinimumTrackImage();
    const UIImage maxImage = currentMaximumTrackImage();
    minimumTrackView_->setImage(minImage);
    maximumTrackView_->setImage(maxImage);
    minimumTrackView_->setBackgroundColor(minImage ? UIColor::clearColor()
                                                   : minimumTrackTint_.value_or(tintColor()));
    maximumTrackView_->setBackgroundColor(maxImage ? UIColor::clearColor()
                                                   : maximumTrackTint_.value_or(UIColor::hex(0x787880, 0.2)));
    minimumTrackView_->layer().setCornerRadius(minImage ? 0 : track.size.height / 2);
    maximumTrackView_->layer().setCornerRadius(maxImage ? 0 : track.size.height / 2);
    minimumTrackView_->setFrame(
        {track.minX(), track.minY(), std::max(0.0, split - track.minX()), track.size.height});
    maximumTrackView_->setFrame(
        {split, track.minY(), std::max(0.0, track.maxX() - split), track.size.height});

    UIImage thumbImage = currentThumbImage();
    if (!thumbImage) {
        // The drawn thumb is kept and made again only when its tint changes, as layout runs on
        // every move of a drag.
        if (!defaultThumb_ || defaultThumbTint_ != thumbTint_) {
            defaultThumb_ = defaultThumb(thumbTint_);
            defaultThumbTint_ = thumbTint_;
        }
        thumbImage = defaultThumb_;
    }
    thumbView_->setImage(thumbImage);
    // The thumb's own transform (set by owners to turn its picture) is kept.
    thumbView_->setBounds({0, 0, thumb.size.width, thumb.size.height});
    thumbView_->setCenter(thumb.center());
}

CGSize UISlider::intrinsicContentSize() const {
    const UIImage image = currentThumbImage();
    return {UIViewNoIntrinsicMetric, std::max(31.0, image ? image.size().height : 0.0)};
}

void UISlider::setHighlighted(bool highlighted) {
    // Compared before the base class stores the new state. Only a separate highlighted image can
    // change the look, so other sliders skip the layout.
    const bool changed = highlighted != isHighlighted();
    UIControl::setHighlighted(highlighted);
    if (changed && thumbImages_.count(UIControlStateHighlighted))
        layoutSubviews();
}

// The inverse of thumbRect: with the 200-point track and 32-point thumb, x = 58 gives (58 - 16) /
// 168 = 0.25. The grab offset is taken off first, so the thumb keeps its place under the finger.
float UISlider::valueForTrackPoint(CGPoint point) const {
    const CGRect b = bounds();
    const CGRect track = trackRect(b);
    const CGRect thumb = thumbRect(b, track, value_);
    // A slider no wider than its thumb has no travel to divide by, so it reports the minimum.
    const CGFloat travel = track.size.width - thumb.size.width;
    if (travel <= 0)
        return minimum_;
    const double fraction = (point.x - grabOffset_ - track.minX() - thumb.size.width / 2) / travel;
    return std::clamp(static_cast<float>(minimum_ + (maximum_ - minimum_) * fraction), minimum_, maximum_);
}

void UISlider::setValueFromTracking(float value) {
    value = std::clamp(value, minimum_, maximum_);
    if (value == value_)
        return;
    // The value and the picture are brought up to date before the event, so targets see both in
    // their new state.
    value_ = value;
    layoutSubviews();
    changedWhileTracking_ = true;
    if (isContinuous)
        sendActions(UIControlEventValueChanged);
}

bool UISlider::beginTracking(const UITouch& touch, const UIEvent*) {
    const CGPoint p = touch.locationInView(this);
    const CGRect thumb = thumbRect(bounds(), trackRect(bounds()), value_);
    changedWhileTracking_ = false;
    // Must be cleared before a press on the track is converted, since valueForTrackPoint subtracts
    // it.
    grabOffset_ = 0;
    if (thumb.insetBy(-8, -8).contains(p)) {
        // Pressing within 8 points of the thumb does not move it. With the centre at 58 and a
        // press at 63 the offset is 5, and a drag to 105 gives (105 - 5 - 16) / 168 = 0.5.
        grabOffset_ = p.x - thumb.midX();
        return true;
    }
    // A click on the track moves the thumb there, and a drag goes on from it.
    setValueFromTracking(valueForTrackPoint(p));
    return true;
}

bool UISlider::continueTracking(const UITouch& touch, const UIEvent*) {
    setValueFromTracking(valueForTrackPoint(touch.locationInView(this)));
    return true;
}

void UISlider::endTracking(const UITouch* touch, const UIEvent*) {
    if (touch)
        setValueFromTracking(valueForTrackPoint(touch->locationInView(this)));
    // A slider that is not continuous sends one event at the end, and only if the value changed on
    // the way. A null touch leaves the value as the last move set it.
    if (!isContinuous && changedWhileTracking_)
        sendActions(UIControlEventValueChanged);
    changedWhileTracking_ = false;
    grabOffset_ = 0;
}

bool UISlider::scrollWheel(const UIScrollWheelEvent& wheel) {
    if (!isEnabled() || isTracking())
        return UIControl::scrollWheel(wheel);
    // Up or right raises the value, one step of a twentieth of the range per notch.
    wheelTravel_ += wheel.delta.x - wheel.delta.y;
    // The cast drops the fraction towards zero in both directions, and the line below keeps the
    // remainder, so slow scrolling adds up to whole steps.
    const int notches = int(wheelTravel_ / UIScrollWheelNotch);
    if (notches == 0)
        return true;
    wheelTravel_ -= notches * UIScrollWheelNotch;
    step(notches);
    return true;
}

bool UISlider::pressWithKey(const std::string& key) {
    // Keys are refused during a drag, which would otherwise overwrite their change at its next
    // move.
    if (isTracking())
        return false;
    if (key == UIKeyInput::rightArrow || key == UIKeyInput::upArrow)
        step(1);
    else if (key == UIKeyInput::leftArrow || key == UIKeyInput::downArrow)
        step(-1);
    else
        return false;
    return true;
}

void UISlider::step(int steps) {
    const float stepped =
        std::clamp(value_ + float(steps) * (maximum_ - minimum_) / stepsPerRange, minimum_, maximum_);
    // At either end the clamp returns the current value, so no event is sent. Steps send theirs at
    // once, whatever isContinuous says.
    if (stepped != value_) {
        value_ = stepped;
        layoutSubviews();
        sendActions(UIControlEventValueChanged);
    }
}

bool UISlider::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
    // While the thumb is held, recognisers around the slider (a scroll view's pan) keep out.
    if (recognizer.view() != this && isTracking())
        return false;
    return UIControl::gestureRecognizerShouldBegin(recognizer);
}

} // namespace UIKit
