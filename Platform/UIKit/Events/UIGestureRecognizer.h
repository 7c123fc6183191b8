#pragma once

#include "UIKit/Events/UITouch.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace UIKit {

class GestureArena;
class UIGestureRecognizer;
class UIView;

enum class UIGestureRecognizerState {
    possible,
    began,
    changed,
    ended,
    cancelled,
    failed,
    recognized = ended
};

class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, const UITouch&) { return true; }
    virtual bool shouldRecognizeSimultaneouslyWith(UIGestureRecognizer&, UIGestureRecognizer&) {
        return false;
    }
    virtual bool shouldRequireFailureOf(UIGestureRecognizer&, UIGestureRecognizer&) { return false; }
    virtual bool shouldBeRequiredToFailBy(UIGestureRecognizer&, UIGestureRecognizer&) { return false; }
};

// Turns touches over its view into a gesture. Discrete gestures go from possible to recognized (or
// failed); continuous ones through began, changed and ended (or cancelled). Actions run on every
// change the gesture reports. Recognisers over the same touches coordinate through the window's arena.
class UIGestureRecognizer : public std::enable_shared_from_this<UIGestureRecognizer> {
public:
    using Action = std::function<void(UIGestureRecognizer&)>;

    explicit UIGestureRecognizer(Action action = nullptr);
    virtual ~UIGestureRecognizer();

    void addTarget(const void* target, Action action);
    void removeTarget(const void* target);

    UIGestureRecognizerState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView = true;
    UIGestureRecognizerDelegate* delegate = nullptr;

    UIView* view() const { return view_; }
    // Where the gesture is: the centroid of its touches, in `view`'s coordinates (the window's when null).
    CGPoint locationInView(const UIView* view) const;
    std::size_t numberOfTouches() const { return touches_.size(); }

    // This recogniser only recognises once `other` has failed.
    void requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other);

    // Touch input, from the window.
    virtual void touchesBegan(const UITouchSet& touches, const UIEvent& event);
    virtual void touchesMoved(const UITouchSet& touches, const UIEvent& event);
    virtual void touchesEnded(const UITouchSet& touches, const UIEvent& event);
    virtual void touchesCancelled(const UITouchSet& touches, const UIEvent& event);

    // Used by the view and the arena.
    void setView(UIView* view) { view_ = view; }
    void joinArena(GestureArena* arena) { arena_ = arena; }
    GestureArena* arena() const { return arena_; }
    void addTrackedTouch(const std::shared_ptr<UITouch>& touch);
    void removeTrackedTouch(const UITouch* touch);
    const UITouchSet& trackedTouches() const { return touches_; }
    bool requiresFailureOf(UIGestureRecognizer& other);
    // A recognition held back until the recognisers this one requires to fail have failed.
    std::optional<UIGestureRecognizerState> pendingState() const { return pending_; }
    void resolvePending(bool proceed);
    // Back to possible, forgetting the gesture (called once its touches are gone).
    void resetToPossible();
    virtual bool isDiscrete() const { return true; }
    // Whether a gesture is under way with no finger down (a tap waiting for its next tap).
    virtual bool hasProgress() const { return false; }
    // A new finger comes down at `windowPoint` while a gesture is under way (before hit testing).
    virtual void touchWillBegin(CGPoint /*windowPoint*/) {}
    // Makes a recogniser still in possible fail (another gesture won).
    void forceFailure() {
        if (state_ == UIGestureRecognizerState::possible && !pending_)
            setState(UIGestureRecognizerState::failed);
    }

protected:
    // Reports the gesture's progress; the arena may hold back or refuse a recognition.
    void setState(UIGestureRecognizerState state);
    virtual void reset() {}
    // Where a gesture made without touches (by a key) takes place, in the window.
    void setLocation(CGPoint windowPoint) { lastLocation_ = windowPoint; }
    // A timer on the main queue that is forgotten when the recogniser resets.
    void after(double seconds, std::function<void()> task);

private:
    void sendActions();
    struct Target {
        const void* target;
        Action action;
    };
    std::vector<Target> targets_;
    UIGestureRecognizerState state_ = UIGestureRecognizerState::possible;
    std::optional<UIGestureRecognizerState> pending_;
    bool enabled_ = true;
    UIView* view_ = nullptr;
    GestureArena* arena_ = nullptr;
    UITouchSet touches_;
    CGPoint lastLocation_;
    std::vector<std::weak_ptr<UIGestureRecognizer>> failureRequirements_;
    unsigned timerGeneration_ = 0;
};

} // namespace UIKit
