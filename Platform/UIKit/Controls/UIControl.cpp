/*
 * Turns touches and key presses into control events and sends them to the registered actions. A
 * touch runs from touchesBegan() through touchesMoved() to touchesEnded() or touchesCancelled(),
 * with tracking_ and touchInside_ carrying its state between the calls. Each step updates the
 * highlight and calls the tracking hook before it sends events, so actions see the control as the
 * touch left it.
 */
#include "UIKit/Controls/UIControl.h"

#include "UIKit/Events/UITapGestureRecognizer.h"

namespace UIKit {

void UIControl::setEnabled(bool enabled) {
    enabled_ = enabled;
    setNeedsLayout();
}

void UIControl::setSelected(bool selected) {
    selected_ = selected;
    setNeedsLayout();
}

void UIControl::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsLayout();
}

// Flags combine: a pressed, selected control reports both bits, and normal is what remains when
// none applies.
std::uint32_t UIControl::state() const {
    std::uint32_t s = UIControlStateNormal;
    if (highlighted_)
        s |= UIControlStateHighlighted;
    if (!enabled_)
        s |= UIControlStateDisabled;
    if (selected_)
        s |= UIControlStateSelected;
    return s;
}

void UIControl::addTarget(const void* target, Action action, std::uint32_t events) {
    targets_.push_back({target, std::move(action), events});
}

// A null target matches every entry. Only the given bits are cleared, so an entry registered for
// two events keeps the other one and is erased once no bits are left.
void UIControl::removeTarget(const void* target, std::uint32_t events) {
    for (auto& t : targets_) {
        if (t.target == target || target == nullptr)
            t.events &= ~events;
    }
    std::erase_if(targets_, [](const Target& t) { return t.events == 0; });
}

bool UIControl::hasActions(std::uint32_t events) const {
    for (const auto& t : targets_) {
        if (t.events & events)
            return true;
    }
    return false;
}

// An action may change the targets or release the control, so the loop runs over a copy and holds
// a reference. Removals made meanwhile count from the next send. The control must be owned by a
// shared_ptr, or shared_from_this() throws.
void UIControl::sendActions(std::uint32_t events, const UIEvent* event) {
    auto keepAlive = shared_from_this();
    const auto targets = targets_;
    for (const auto& t : targets) {
        if ((t.events & events) && t.action)
            t.action(*this, event);
    }
}

bool UIControl::beginTracking(const UITouch&, const UIEvent*) {
    return true;
}
bool UIControl::continueTracking(const UITouch&, const UIEvent*) {
    return true;
}
void UIControl::endTracking(const UITouch*, const UIEvent*) {}
void UIControl::cancelTracking(const UIEvent*) {}

// The negative inset widens the bounds by touchSlop on each side, so a small drift past the edge
// still counts as inside.
bool UIControl::touchIsInside(const UITouch& touch) const {
    return bounds().insetBy(-touchSlop, -touchSlop).contains(touch.locationInView(this));
}

void UIControl::touchesBegan(const UITouchSet& touches, const UIEvent& event) {
    const UITouch& touch = *touches.front();
    touchInside_ = true;
    setHighlighted(true);
    // An override that returns false ends the tracking hooks for this touch, but its control
    // events are still sent.
    tracking_ = beginTracking(touch, &event);
    sendActions(touch.tapCount > 1 ? (UIControlEventTouchDown | UIControlEventTouchDownRepeat)
                                   : UIControlEventTouchDown,
                &event);
}

void UIControl::touchesMoved(const UITouchSet& touches, const UIEvent& event) {
    const UITouch& touch = *touches.front();
    const bool inside = touchIsInside(touch);
    const bool was = touchInside_;
    touchInside_ = inside;
    setHighlighted(inside);
    if (tracking_)
        tracking_ = continueTracking(touch, &event);
    // Crossing the edge outwards sends drag outside and drag exit in one call, so an action
    // registered for both runs once.
    std::uint32_t events = inside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    if (inside != was)
        events |= inside ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
    sendActions(events, &event);
}

void UIControl::touchesEnded(const UITouchSet& touches, const UIEvent& event) {
    const UITouch& touch = *touches.front();
    touchInside_ = touchIsInside(touch);
    setHighlighted(false);
    // The hook runs before the release event, so a value it settles is ready for the actions.
    if (tracking_)
        endTracking(&touch, &event);
    tracking_ = false;
    sendActions(touchInside_ ? (UIControlEventTouchUpInside | UIControlEventPrimaryActionTriggered)
                             : UIControlEventTouchUpOutside,
                &event);
    touchInside_ = false;
}

void UIControl::touchesCancelled(const UITouchSet&, const UIEvent& event) {
    setHighlighted(false);
    if (tracking_)
        cancelTracking(&event);
    tracking_ = false;
    touchInside_ = false;
    sendActions(UIControlEventTouchCancel, &event);
}

// Refuses a single tap recognised by another view, such as a container, which would compete with
// the press. Double taps and other gestures may begin.
bool UIControl::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
    if (recognizer.view() == this)
        return UIView::gestureRecognizerShouldBegin(recognizer);
    auto* tap = dynamic_cast<UITapGestureRecognizer*>(&recognizer);
    return !(tap && tap->numberOfTapsRequired == 1);
}

// A disabled control also keeps the touch from its subviews, since the base search is not run.
UIView* UIControl::hitTest(CGPoint point, const UIEvent* event) {
    if (!enabled_)
        return nullptr;
    return UIView::hitTest(point, event);
}

// Space and return act as a full press, down and then up inside; other keys return false. The
// reference keeps the control alive if the first action releases it.
bool UIControl::pressWithKey(const std::string& key) {
    if (key != " " && key != UIKeyInput::returnKey)
        return false;
    auto keepAlive = shared_from_this();
    sendActions(UIControlEventTouchDown);
    pressedWithKey();
    sendActions(UIControlEventTouchUpInside | UIControlEventPrimaryActionTriggered);
    return true;
}

} // namespace UIKit
