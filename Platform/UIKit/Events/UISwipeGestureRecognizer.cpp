/*
 * Judges the stroke once, at the first move that covers minimumDistance: it is then either
 * recognised or failed, and running late or lifting earlier fails it too.
 */
#include "UIKit/Events/UISwipeGestureRecognizer.h"

#include <cmath>

namespace UIKit {

using State = UIGestureRecognizerState;

void UISwipeGestureRecognizer::touchesBegan(const UITouchSet& touches, const UIEvent& event) {
    start_ = touches.front()->windowLocation();
    startTime_ = event.timestamp;
}

void UISwipeGestureRecognizer::touchesMoved(const UITouchSet& touches, const UIEvent& event) {
    if (state() != State::possible)
        return;
    if (event.timestamp - startTime_ > maximumDuration) {
        setState(State::failed);
        return;
    }
    const CGPoint p = touches.front()->windowLocation();
    const double dx = p.x - start_.x, dy = p.y - start_.y;
    // The larger component picks the axis, and a tie counts as horizontal.
    const bool alongX = std::fabs(dx) >= std::fabs(dy);
    const double distance = alongX ? std::fabs(dx) : std::fabs(dy);
    if (distance < minimumDistance)
        return;
    const std::uint32_t moved = alongX ? (dx > 0 ? UISwipeDirectionRight : UISwipeDirectionLeft)
                                       : (dy > 0 ? UISwipeDirectionDown : UISwipeDirectionUp);
    const double across = alongX ? std::fabs(dy) : std::fabs(dx);
    // Sideways drift may be at most half the distance. With dx 50 and dy -20, 20 is within 25 and
    // the stroke counts as right; with dy -30 it fails.
    if ((direction & moved) && across <= distance / 2 &&
        static_cast<int>(trackedTouches().size()) == numberOfTouchesRequired) {
        setState(State::recognized);
    } else {
        setState(State::failed);
    }
}

void UISwipeGestureRecognizer::touchesEnded(const UITouchSet&, const UIEvent&) {
    if (state() == State::possible)
        setState(State::failed);
}

} // namespace UIKit
