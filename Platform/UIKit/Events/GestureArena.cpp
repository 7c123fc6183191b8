/*
 * Takes each touch from its landing to its lift. A landing touch is hit tested and gathers the
 * enabled, undecided recognisers from the touched view up to the root; later phases go to the
 * recognisers still tracking it. Recognisers hear of a phase before the view does, so one that
 * recognises can cut the view off. They call back into the arena to ask whether they may begin or
 * must wait, and to report beginning or failing. Once a touch is gone, finished recognisers are
 * reset and idle ones leave.
 */
#include "UIKit/Events/GestureArena.h"

#include "UIKit/Views/UIWindow.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

using State = UIGestureRecognizerState;

namespace {
constexpr double kMultiTapInterval = 0.35;
constexpr double kMultiTapDistance = 20;
bool active(const UIGestureRecognizer& r) {
    return r.state() == State::began || r.state() == State::changed;
}
} // namespace

// Recognisers may outlive the arena, so their link to it is cleared.
GestureArena::~GestureArena() {
    for (auto& r : live())
        r->joinArena(nullptr);
}

// Strong references in a separate list let callers loop while callbacks change the participants or
// release a recogniser.
std::vector<std::shared_ptr<UIGestureRecognizer>> GestureArena::live() const {
    std::vector<std::shared_ptr<UIGestureRecognizer>> out;
    for (const auto& weak : participants_) {
        if (auto r = weak.lock())
            out.push_back(std::move(r));
    }
    return out;
}

void GestureArena::forget(UIGestureRecognizer* recognizer) {
    std::erase_if(participants_, [&](const auto& w) {
        auto r = w.lock();
        return !r || r.get() == recognizer;
    });
}

void GestureArena::touch(UITouchPhase phase, CGPoint point, int identifier, double timestamp) {
    UIEvent event;
    event.timestamp = timestamp;
    std::shared_ptr<UITouch> touch;
    std::shared_ptr<UIView> view;
    if (phase == UITouchPhase::began) {
        // An identifier that is already down cannot begin again; the repeat is ignored.
        if (down_.count(identifier))
            return;
        const bool sequenceStarts = down_.empty();
        for (auto& r : live()) {
            if (r->hasProgress())
                r->touchWillBegin(point);
        }
        UIView* hit = window_.hitTest(point, &event);
        // With nothing hit, or a view that refuses the touch, the window itself takes it.
        if (!hit || UIView::refusesTouch(*hit, timestamp))
            hit = &window_;
        // The shared pointer is stored with the touch, so the view lives until the touch ends even
        // if it leaves the tree.
        view = hit->pointer();
        touch = std::make_shared<UITouch>();
        touch->identifier = identifier;
        touch->timestamp = timestamp;
        touch->setWindow(&window_);
        touch->setView(hit);
        touch->setLocation(point);
        touch->setLocation(point);
        // After a lift at 1.0 s, a touch at 1.3 s within 20 points raises the count; one at 1.4 s
        // starts again at 1. The far-past initial lift time makes the first touch count 1.
        const bool repeat =
            timestamp - lastUpTime_ <= kMultiTapInterval &&
            std::hypot(point.x - lastUpPoint_.x, point.y - lastUpPoint_.y) <= kMultiTapDistance;
        touch->tapCount = repeat ? lastTapCount_ + 1 : 1;
        down_[identifier] = {touch, view, false};

        // The innermost view's recognisers come first, and so hear of the touch first.
        std::vector<std::shared_ptr<UIGestureRecognizer>> chain;
        for (UIView* v = hit; v; v = v->superview()) {
            for (const auto& r : v->gestureRecognizers()) {
                if (r->isEnabled() && r->state() == State::possible && !r->pendingState() &&
                    (!r->delegate || r->delegate->gestureRecognizerShouldReceiveTouch(*r, *touch))) {
                    chain.push_back(r);
                }
            }
        }
        // Only the first finger of a sequence does this; a further finger landing elsewhere must
        // not reset gestures in progress.
        if (sequenceStarts) {
            // Recognisers still waiting from the previous touches (a tap awaiting its second tap) that
            // the new touch does not reach have lost their gesture.
            for (auto& r : live()) {
                const bool reached = std::find(chain.begin(), chain.end(), r) != chain.end();
                if (!reached && r->state() == State::possible && !r->pendingState())
                    r->resetToPossible();
            }
        }
        // All join and track the touch before any is told of it, because one that begins at once
        // must find its rivals among the participants.
        for (auto& r : chain) {
            if (std::none_of(participants_.begin(), participants_.end(),
                             [&](const auto& w) { return w.lock() == r; })) {
                participants_.push_back(r);
            }
            r->joinArena(this);
            r->addTrackedTouch(touch);
        }
        event.allTouches = {touch};
        for (auto& r : chain)
            r->touchesBegan({touch}, event);
        // A recogniser may have recognised just now and cancelled the view's touch, which then
        // never sees it begin.
        if (!down_[identifier].cancelledForView)
            view->touchesBegan({touch}, event);
        return;
    }

    auto it = down_.find(identifier);
    if (it == down_.end())
        return;
    touch = it->second.touch;
    view = it->second.view;
    touch->setLocation(point);
    touch->timestamp = timestamp;
    touch->phase = phase;
    event.allTouches = {touch};
    std::vector<std::shared_ptr<UIGestureRecognizer>> receivers;
    // Recognisers that joined for other touches only are left out.
    for (auto& r : live()) {
        const auto& tracked = r->trackedTouches();
        if (std::find(tracked.begin(), tracked.end(), touch) != tracked.end())
            receivers.push_back(r);
    }
    const bool ends = phase == UITouchPhase::ended || phase == UITouchPhase::cancelled;
    for (auto& r : receivers) {
        if (phase == UITouchPhase::moved)
            r->touchesMoved({touch}, event);
        else if (phase == UITouchPhase::ended)
            r->touchesEnded({touch}, event);
        else if (phase == UITouchPhase::cancelled)
            r->touchesCancelled({touch}, event);
    }
    if (ends) {
        // Tracking ends only after every receiver has handled the phase, since the checks on
        // beginning and the cancelling of views read the tracked touches.
        for (auto& r : receivers)
            r->removeTrackedTouch(touch.get());
    }
    // Read after the recognisers ran, so a cancellation they caused counts, and before the entry
    // is erased.
    const bool deliver = !down_[identifier].cancelledForView;
    if (ends) {
        down_.erase(identifier);
        // A cancelled touch leaves the tap history as it was.
        if (phase == UITouchPhase::ended) {
            lastUpTime_ = timestamp;
            lastUpPoint_ = point;
            lastTapCount_ = touch->tapCount;
        }
    }
    if (deliver) {
        if (phase == UITouchPhase::moved)
            view->touchesMoved({touch}, event);
        else if (phase == UITouchPhase::ended)
            view->touchesEnded({touch}, event);
        else if (phase == UITouchPhase::cancelled)
            view->touchesCancelled({touch}, event);
    }
    // Settling comes last, after the view has received the end of the touch.
    if (ends)
        settle();
}

// One delegate's consent is enough; each is asked with its own recogniser first.
bool GestureArena::simultaneous(UIGestureRecognizer& a, UIGestureRecognizer& b) {
    return (a.delegate && a.delegate->shouldRecognizeSimultaneouslyWith(a, b)) ||
           (b.delegate && b.delegate->shouldRecognizeSimultaneouslyWith(b, a));
}

bool GestureArena::mayBegin(UIGestureRecognizer& r) {
    if (r.delegate && !r.delegate->gestureRecognizerShouldBegin(r))
        return false;
    if (r.view() && !r.view()->gestureRecognizerShouldBegin(r))
        return false;
    // The touched view has a say over recognisers of its ancestors (a control keeps its own taps).
    for (const auto& t : r.trackedTouches()) {
        UIView* touched = t->view();
        if (touched && touched != r.view() && !touched->gestureRecognizerShouldBegin(r))
            return false;
    }
    // Only a gesture under way blocks another; one that has already ended does not.
    for (auto& other : live()) {
        if (other.get() != &r && active(*other) && !simultaneous(r, *other))
            return false;
    }
    return true;
}

// Only a recogniser that is still undecided holds another back; once it has failed or recognised,
// it no longer counts here.
bool GestureArena::mustWait(UIGestureRecognizer& r) {
    for (auto& other : live()) {
        if (other.get() != &r && other->state() == State::possible && r.requiresFailureOf(*other))
            return true;
    }
    return false;
}

// Stops the undecided rivals of the one that began. One with a held result is spared unless it was
// waiting for this one to fail: that can no longer happen, so its result is refused.
void GestureArena::didBegin(UIGestureRecognizer& r) {
    auto others = live();
    for (auto& other : others) {
        if (other.get() == &r || other->state() != State::possible || simultaneous(r, *other))
            continue;
        if (other->pendingState() && !other->requiresFailureOf(r))
            continue;
        if (other->pendingState())
            other->resolvePending(false);
        else
            other->forceFailure();
    }
}

void GestureArena::cancelTouchesInView(UIGestureRecognizer& r) {
    if (r.cancelsTouchesInView) {
        for (const auto& t : r.trackedTouches()) {
            auto it = down_.find(t->identifier);
            // The identifier may by now belong to a newer touch, so the touch itself is compared
            // too.
            if (it == down_.end() || it->second.cancelledForView || it->second.touch != t)
                continue;
            // Set before the call, so a nested request does not cancel twice; later phases then
            // skip the view.
            it->second.cancelledForView = true;
            UIEvent event;
            event.timestamp = t->timestamp;
            event.allTouches = {t};
            it->second.view->touchesCancelled({t}, event);
        }
    }
}

void GestureArena::didFail(UIGestureRecognizer& failed) {
    for (auto& other : live()) {
        if (!other->pendingState() || !other->requiresFailureOf(failed))
            continue;
        // With two failures required, the first leaves the held result waiting and the second
        // releases it.
        if (!mustWait(*other))
            other->resolvePending(true);
    }
}

// Resetting comes before the removal, so a recogniser just returned to possible can leave in the
// same pass.
void GestureArena::settle() {
    for (auto& r : live()) {
        const State s = r->state();
        const bool over = s == State::ended || s == State::cancelled || s == State::failed;
        if (over && r->trackedTouches().empty()) {
            // A failed recogniser that others still wait on stays failed until they resolve.
            r->resetToPossible();
        }
    }
    std::erase_if(participants_, [](const auto& w) {
        auto r = w.lock();
        if (!r)
            return true;
        // Progress keeps a recogniser in without touches, such as a tap awaiting its second tap.
        const bool idle = r->state() == State::possible && r->trackedTouches().empty() &&
                          !r->pendingState() && !r->hasProgress();
        if (idle)
            r->joinArena(nullptr); // it rejoins with its next touch
        return idle;
    });
}

} // namespace UIKit
