/*
 * Runs the state machine shared by the recognisers. Subclasses read touches and call setState,
 * which drops transitions the current state does not allow, asks the arena whether a recognition
 * may go ahead, and runs the actions. A recognition that must wait is parked in pending_ while the
 * state stays possible, until resolvePending retries it or turns it into a failure.
 * resetToPossible prepares for the next gesture and outdates timers set through after. Because
 * setState calls shared_from_this, a recogniser must be owned by a shared_ptr before it changes
 * state.
 */
#include "UIKit/Events/UIGestureRecognizer.h"

#include "Foundation/RunLoop.h"
#include "UIKit/Events/GestureArena.h"
#include "UIKit/Views/UIView.h"

#include <algorithm>

namespace UIKit {

using State = UIGestureRecognizerState;

UIGestureRecognizer::UIGestureRecognizer(Action action) {
    // Stored under a null target, so removeTarget(nullptr) removes this action too.
    if (action)
        targets_.push_back({nullptr, std::move(action)});
}

UIGestureRecognizer::~UIGestureRecognizer() {
    if (arena_)
        arena_->forget(this);
}

void UIGestureRecognizer::addTarget(const void* target, Action action) {
    targets_.push_back({target, std::move(action)});
}

void UIGestureRecognizer::removeTarget(const void* target) {
    std::erase_if(targets_, [&](const Target& t) { return t.target == target; });
}

// Disabling in mid-gesture reports cancelled to the targets, while a recogniser still in possible
// fails without running actions and loses any parked recognition. Enabling leaves the state alone.
void UIGestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        if (state_ == State::began || state_ == State::changed)
            setState(State::cancelled);
        else if (state_ == State::possible)
            setState(State::failed);
    }
}

// Averages the touches: two at x 10 and 30 add 5 and 15, giving 20. With no touches left it falls
// back to the last known location, so an action that runs after lift-off still gets a place.
CGPoint UIGestureRecognizer::locationInView(const UIView* view) const {
    CGPoint windowPoint = lastLocation_;
    if (!touches_.empty()) {
        windowPoint = {};
        for (const auto& t : touches_) {
            windowPoint.x += t->windowLocation().x / static_cast<double>(touches_.size());
            windowPoint.y += t->windowLocation().y / static_cast<double>(touches_.size());
        }
    }
    return view ? view->convertPointFromView(windowPoint, nullptr) : windowPoint;
}

void UIGestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other) {
    failureRequirements_.push_back(other);
}

// An expired requirement locks to null and so never matches. Beyond the explicit list, the
// delegate on either side can demand the same order.
bool UIGestureRecognizer::requiresFailureOf(UIGestureRecognizer& other) {
    for (const auto& weak : failureRequirements_) {
        if (weak.lock().get() == &other)
            return true;
    }
    return (delegate && delegate->shouldRequireFailureOf(*this, other)) ||
           (other.delegate && other.delegate->shouldBeRequiredToFailBy(other, *this));
}

void UIGestureRecognizer::touchesBegan(const UITouchSet&, const UIEvent&) {}
void UIGestureRecognizer::touchesMoved(const UITouchSet&, const UIEvent&) {}
void UIGestureRecognizer::touchesEnded(const UITouchSet&, const UIEvent&) {}
void UIGestureRecognizer::touchesCancelled(const UITouchSet&, const UIEvent&) {
    if (state_ == State::began || state_ == State::changed)
        setState(State::cancelled);
    else if (state_ == State::possible)
        setState(State::failed);
}

void UIGestureRecognizer::addTrackedTouch(const std::shared_ptr<UITouch>& touch) {
    if (std::find(touches_.begin(), touches_.end(), touch) == touches_.end())
        touches_.push_back(touch);
    // Refreshed even when the touch was already tracked.
    lastLocation_ = touch->windowLocation();
}

void UIGestureRecognizer::removeTrackedTouch(const UITouch* touch) {
    for (const auto& t : touches_) {
        // Saved before the touch is erased, so locationInView can still answer once the last
        // finger is gone.
        if (t.get() == touch)
            lastLocation_ = t->windowLocation();
    }
    std::erase_if(touches_, [&](const auto& t) { return t.get() == touch; });
}

void UIGestureRecognizer::setState(State next) {
    // An action may release the last outside owner, and members are still used after the actions
    // return.
    auto keepAlive = shared_from_this();
    if (state_ == State::possible && (next == State::began || next == State::recognized)) {
        if (arena_ && !arena_->mayBegin(*this)) {
            // The state is still possible here, so the nested call takes the failure branch.
            setState(State::failed);
            return;
        }
        if (arena_ && arena_->mustWait(*this)) {
            pending_ = next;
            return;
        }
        pending_.reset();
        // The state is set before the actions run, so they read the new one; the arena hears of
        // the start before them, and touches in the view are cancelled after them.
        state_ = next;
        if (arena_)
            arena_->didBegin(*this);
        sendActions();
        if (arena_)
            arena_->cancelTouchesInView(*this);
    } else if (next == State::failed) {
        // Failure is reachable from possible alone and is told to the arena, not to the targets.
        if (state_ != State::possible)
            return;
        pending_.reset();
        state_ = State::failed;
        if (arena_)
            arena_->didFail(*this);
    } else if (next == State::changed || next == State::ended || next == State::cancelled) {
        // Ended has the same value as recognized: from possible it was handled above as a
        // recognition, and here it finishes a gesture that had begun.
        if (state_ != State::began && state_ != State::changed)
            return;
        state_ = next;
        sendActions();
    } else {
        return;
    }
    // A change can come when no finger is down, for example from a timer, so the arena is asked to
    // settle at once.
    if (arena_ && touches_.empty())
        arena_->settle();
}

void UIGestureRecognizer::resolvePending(bool proceed) {
    if (!pending_)
        return;
    const State next = *pending_;
    // Cleared first, because setState consults the arena again and may park the recognition anew.
    pending_.reset();
    setState(proceed ? next : State::failed);
}

void UIGestureRecognizer::sendActions() {
    // A copy, since an action may add or remove targets during the loop; one removed meanwhile
    // still runs this time.
    const auto targets = targets_;
    for (const auto& t : targets) {
        if (t.action)
            t.action(*this);
    }
}

void UIGestureRecognizer::resetToPossible() {
    state_ = State::possible;
    pending_.reset();
    touches_.clear();
    // Timers posted earlier carry the old number and do nothing when they fire.
    ++timerGeneration_;
    reset();
}

// The weak pointer keeps a waiting timer from prolonging the recogniser's life, and the lock holds
// it while the task runs, so tasks may capture a plain this. A timer posted at generation 3 is
// skipped once a reset has made it 4.
void UIGestureRecognizer::after(double seconds, std::function<void()> task) {
    std::weak_ptr<UIGestureRecognizer> weak = weak_from_this();
    const unsigned generation = timerGeneration_;
    Foundation::RunLoop::main().post(
        [weak, generation, task = std::move(task)] {
            auto self = weak.lock();
            if (self && self->timerGeneration_ == generation)
                task();
        },
        seconds);
}

} // namespace UIKit
