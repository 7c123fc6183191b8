/*
 * Starts the gesture from a timer armed by touchesBegan; too much movement or an early lift fails
 * it first, and after that moves and lift-off only advance the state.
 */
#include "UIKit/Events/UILongPressGestureRecognizer.h"

#include <cmath>

namespace UIKit {

using State = UIGestureRecognizerState;

void UILongPressGestureRecognizer::touchesBegan(const UITouchSet& touches, const UIEvent&) {
    if (state() != State::possible || trackedTouches().size() != 1)
        return;
    start_ = touches.front()->windowLocation();
    after(minimumPressDuration, [this] {
        // Checked again because the gesture may have failed without a reset having outdated the
        // timer yet.
        if (state() == State::possible && !trackedTouches().empty())
            setState(State::began);
    });
}

void UILongPressGestureRecognizer::touchesMoved(const UITouchSet& touches, const UIEvent&) {
    const CGPoint p = touches.front()->windowLocation();
    if (state() == State::possible) {
        // Straight-line distance from the start: 6 across and 9 down is about 10.8, over the
        // default 10.
        if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement)
            setState(State::failed);
    } else if (state() == State::began || state() == State::changed) {
        setState(State::changed);
    }
}

void UILongPressGestureRecognizer::touchesEnded(const UITouchSet&, const UIEvent&) {
    if (state() == State::possible)
        setState(State::failed);
    else if (state() == State::began || state() == State::changed)
        setState(State::ended);
}

} // namespace UIKit
