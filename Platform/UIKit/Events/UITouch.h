#pragma once

#include "UIKit/Views/Geometry.h"

#include <memory>
#include <vector>

namespace UIKit {

class UIView;
class UIWindow;

enum class UITouchPhase { began, moved, stationary, ended, cancelled };

// One finger (or the mouse) on the screen, from touch down to lift-off.
class UITouch {
public:
    UITouchPhase phase = UITouchPhase::began;
    int tapCount = 1;
    double timestamp = 0;
    int identifier = 0;

    UIView* view() const { return view_; }
    UIWindow* window() const { return window_; }
    // Where the touch is (and was at the previous event), in `view`'s coordinates (the window's when null).
    CGPoint locationInView(const UIView* view) const;
    CGPoint previousLocationInView(const UIView* view) const;

    // Set by the window as it delivers the touch.
    void setLocation(CGPoint windowPoint) {
        previous_ = location_;
        location_ = windowPoint;
    }
    void setView(UIView* view) { view_ = view; }
    void setWindow(UIWindow* window) { window_ = window; }
    CGPoint windowLocation() const { return location_; }

private:
    CGPoint location_, previous_;
    UIView* view_ = nullptr;
    UIWindow* window_ = nullptr;
};

using UITouchSet = std::vector<std::shared_ptr<UITouch>>;

enum class UIEventType { touches, presses };

class UIEvent {
public:
    UIEventType type = UIEventType::touches;
    double timestamp = 0;
    UITouchSet allTouches;
};

} // namespace UIKit
