/*
 * Tracks the centroid of the touches in window coordinates and converts to a view's space when
 * asked. Translation is the distance from origin_, which setTranslation can shift, and velocity
 * comes from a short queue of timed samples filled by the touch methods.
 */
#include "UIKit/Events/UIPanGestureRecognizer.h"

#include "UIKit/Views/UIView.h"

#include <cmath>

namespace UIKit {

using State = UIGestureRecognizerState;

namespace {
// Transforms a window-space vector into `view`'s space (rotation and scale only).
CGPoint vectorInView(CGPoint v, const UIView* view) {
    if (!view)
        return v;
    // Converting both ends and subtracting cancels the view's offset. For an unscaled view at
    // (100, 50), the vector (10, 0) gives (-90, -50) minus (-100, -50), again (10, 0).
    const CGPoint a = view->convertPointFromView({0, 0}, nullptr);
    const CGPoint b = view->convertPointFromView(v, nullptr);
    return {b.x - a.x, b.y - a.y};
}
CGPoint vectorToWindow(CGPoint v, const UIView* view) {
    if (!view)
        return v;
    const CGPoint a = view->convertPointToView({0, 0}, nullptr);
    const CGPoint b = view->convertPointToView(v, nullptr);
    return {b.x - a.x, b.y - a.y};
}
} // namespace

CGPoint UIPanGestureRecognizer::translationInView(const UIView* view) const {
    const CGPoint p = locationInView(nullptr);
    return vectorInView({p.x - origin_.x, p.y - origin_.y}, view);
}

void UIPanGestureRecognizer::setTranslation(CGPoint translation, const UIView* view) {
    const CGPoint inWindow = vectorToWindow(translation, view);
    const CGPoint p = locationInView(nullptr);
    // Moves the zero point rather than storing a translation: with the centroid at x 130, asking
    // for 20 puts the origin at 110, and later moves add to that.
    origin_ = {p.x - inWindow.x, p.y - inWindow.y};
}

CGPoint UIPanGestureRecognizer::velocityInView(const UIView* view) const {
    if (samples_.size() < 2)
        return {0, 0};
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    const double dt = last.time - first.time;
    // Samples sharing one timestamp would divide by zero.
    if (dt <= 0)
        return {0, 0};
    return vectorInView({(last.point.x - first.point.x) / dt, (last.point.y - first.point.y) / dt}, view);
}

void UIPanGestureRecognizer::touchesBegan(const UITouchSet& touches, const UIEvent& event) {
    // True when the touches just arrived are all there are; a finger joining later keeps the
    // existing origin and samples.
    if (state() == State::possible && trackedTouches().size() == touches.size()) {
        origin_ = locationInView(nullptr);
        samples_.clear();
    }
    samples_.push_back({event.timestamp, locationInView(nullptr)});
}

void UIPanGestureRecognizer::touchesMoved(const UITouchSet&, const UIEvent& event) {
    const CGPoint p = locationInView(nullptr);
    samples_.push_back({event.timestamp, p});
    // Drops samples older than 0.1 but keeps at least two, so a slow move still has a span to
    // measure speed over.
    while (samples_.size() > 2 && event.timestamp - samples_.front().time > 0.1)
        samples_.pop_front();
    const int count = static_cast<int>(trackedTouches().size());
    if (state() == State::possible) {
        if (count >= minimumNumberOfTouches && count <= maximumNumberOfTouches &&
            std::hypot(p.x - origin_.x, p.y - origin_.y) >= hysteresis) {
            // The origin stays put, so the first reported translation already includes the
            // distance needed to begin.
            setState(State::began);
        }
    } else if (state() == State::began || state() == State::changed) {
        setState(State::changed);
    }
}

void UIPanGestureRecognizer::touchesEnded(const UITouchSet&, const UIEvent& event) {
    // A pause before lift-off leaves no speed.
    if (!samples_.empty() && event.timestamp - samples_.back().time > 0.1)
        samples_.clear();
    if (trackedTouches().size() > 1)
        return; // others still down
    if (state() == State::possible)
        setState(State::failed);
    else if (state() == State::began || state() == State::changed)
        setState(State::ended);
}

} // namespace UIKit
