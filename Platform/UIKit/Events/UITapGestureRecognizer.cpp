/*
 * Counts touches that lift without straying and recognises once enough have come. The count in
 * taps_ spans several touches, with a timer that fails the gesture when the next tap is late.
 * recognizeWithKey makes the same recognition without touches.
 */
#include "UIKit/Events/UITapGestureRecognizer.h"

#include "UIKit/Views/UIView.h"

#include <cmath>

namespace UIKit {

using State = UIGestureRecognizerState;

void UITapGestureRecognizer::touchesBegan(const UITouchSet& touches, const UIEvent&) {
    if (state() != State::possible)
        return;
    start_ = touches.front()->windowLocation();
    if (taps_ == 0)
        firstTap_ = start_;
    if (static_cast<int>(trackedTouches().size()) > numberOfTouchesRequired)
        setState(State::failed);
}

void UITapGestureRecognizer::touchWillBegin(CGPoint p) {
    // Measured from the first tap, not the latest, so a series cannot creep across the screen.
    if (state() == State::possible && !pendingState() && taps_ > 0 &&
        std::hypot(p.x - firstTap_.x, p.y - firstTap_.y) > allowableTapDistance) {
        setState(State::failed);
    }
}

void UITapGestureRecognizer::touchesMoved(const UITouchSet& touches, const UIEvent&) {
    const CGPoint p = touches.front()->windowLocation();
    if (state() == State::possible && std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement) {
        setState(State::failed);
    }
}

void UITapGestureRecognizer::touchesEnded(const UITouchSet&, const UIEvent&) {
    if (state() != State::possible || pendingState())
        return;
    ++taps_;
    if (taps_ >= numberOfTapsRequired) {
        setState(State::recognized);
        return;
    }
    const int tapsSoFar = taps_;
    after(maximumTapInterval, [this, tapsSoFar] {
        // If two taps are needed, the first captures 1; a second lift in time raises taps_ to 2
        // and this timer does nothing.
        if (state() == State::possible && taps_ == tapsSoFar)
            setState(State::failed);
    });
}

bool UITapGestureRecognizer::recognizeWithKey() {
    UIView* on = view();
    // A key press is refused while fingers or an unfinished series of taps are using this
    // recogniser.
    if (!on || !actsAsButton() || state() != State::possible || pendingState() || hasProgress() ||
        !trackedTouches().empty())
        return false;
    if ((delegate && !delegate->gestureRecognizerShouldBegin(*this)) ||
        !on->gestureRecognizerShouldBegin(*this))
        return false;
    // The actions may drop the last owner, yet the reset below still needs the object.
    auto keepAlive = shared_from_this();
    // No touch is in the window's arena: the recognition is this recogniser's alone.
    joinArena(nullptr);
    // Without touches, locationInView reports this point, the middle of the view.
    setLocation(on->convertPointToView({on->bounds().midX(), on->bounds().midY()}, nullptr));
    setState(State::recognized);
    // With no arena the recognition cannot be parked, so the actions have already run and the
    // state can be cleared for the next press.
    resetToPossible();
    return true;
}

} // namespace UIKit
