#pragma once

#include "UIKit/Views/UIView.h"

#include <cstdint>
#include <functional>
#include <string>

namespace UIKit {

enum UIControlEvents : std::uint32_t {
    UIControlEventTouchDown = 1u << 0,
    UIControlEventTouchDownRepeat = 1u << 1,
    UIControlEventTouchDragInside = 1u << 2,
    UIControlEventTouchDragOutside = 1u << 3,
    UIControlEventTouchDragEnter = 1u << 4,
    UIControlEventTouchDragExit = 1u << 5,
    UIControlEventTouchUpInside = 1u << 6,
    UIControlEventTouchUpOutside = 1u << 7,
    UIControlEventTouchCancel = 1u << 8,
    UIControlEventValueChanged = 1u << 12,
    UIControlEventPrimaryActionTriggered = 1u << 13,
    UIControlEventEditingDidBegin = 1u << 16,
    UIControlEventEditingChanged = 1u << 17,
    UIControlEventEditingDidEnd = 1u << 18,
    UIControlEventEditingDidEndOnExit = 1u << 19,
    UIControlEventAllTouchEvents = 0x00000FFFu,
    UIControlEventAllEditingEvents = 0x000F0000u,
    UIControlEventAllEvents = 0xFFFFFFFFu,
};

enum UIControlState : std::uint32_t {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1u << 0,
    UIControlStateDisabled = 1u << 1,
    UIControlStateSelected = 1u << 2,
    UIControlStateFocused = 1u << 3,
};

// A view that turns touches into control events and sends them to its targets.
class UIControl : public UIView {
public:
    using Action = std::function<void(UIControl& sender, const UIEvent* event)>;

    using UIView::UIView;

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    std::uint32_t state() const;

    // Targets are identified by pointer so that they can be removed again; several actions per target.
    void addTarget(const void* target, Action action, std::uint32_t events);
    virtual void removeTarget(const void* target, std::uint32_t events);
    void addAction(Action action, std::uint32_t events) { addTarget(nullptr, std::move(action), events); }
    bool hasActions(std::uint32_t events) const;
    virtual void sendActions(std::uint32_t events, const UIEvent* event = nullptr);

    // Tracking of one touch; the defaults track while the touch is down.
    virtual bool beginTracking(const UITouch& touch, const UIEvent* event);
    virtual bool continueTracking(const UITouch& touch, const UIEvent* event);
    virtual void endTracking(const UITouch* touch, const UIEvent* event);
    virtual void cancelTracking(const UIEvent* event);
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    void touchesBegan(const UITouchSet& touches, const UIEvent& event) override;
    void touchesMoved(const UITouchSet& touches, const UIEvent& event) override;
    void touchesEnded(const UITouchSet& touches, const UIEvent& event) override;
    void touchesCancelled(const UITouchSet& touches, const UIEvent& event) override;
    // A control's own taps win over single-tap recognisers of the views around it.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;
    UIView* hitTest(CGPoint point, const UIEvent* event) override;

    // A key (a character, or one of UIKeyInput) for the control while it has the keyboard focus;
    // returns whether it took the key. Space and Return press it as a click does: touch down, then
    // touch up inside.
    virtual bool pressWithKey(const std::string& key);

protected:
    // What a press by key does between its touch down and its touch up (a switch flips).
    virtual void pressedWithKey() {}
    // How far outside its bounds a lifted touch still counts as inside.
    static constexpr CGFloat touchSlop = 20;
    bool touchIsInside(const UITouch& touch) const;

private:
    struct Target {
        const void* target;
        Action action;
        std::uint32_t events;
    };
    std::vector<Target> targets_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
};

} // namespace UIKit
