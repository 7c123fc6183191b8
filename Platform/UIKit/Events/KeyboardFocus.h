#pragma once

#include "UIKit/Events/UIKeyCommand.h"

#include <memory>
#include <vector>

namespace UIKit {

class CALayer;
class UIView;
class UIWindow;

// The control of a window's front screen that the keyboard works. Tab and Shift+Tab move it through
// the screen's controls in reading order, wrapping at the ends; a ring drawn over the control shows
// where it is; the keys the control understands (Space and Return press a button, the arrows move a
// slider) go to it before anything else. A view that is no control but acts as a button (a single
// click on it is its tap gesture) is in the order too, Space and Return making its tap. A control is
// in the order when it is shown, enabled and a click on its middle would reach it (nothing covers it).
class KeyboardFocus {
public:
    explicit KeyboardFocus(UIWindow& window);
    ~KeyboardFocus();
    KeyboardFocus(const KeyboardFocus&) = delete;
    KeyboardFocus& operator=(const KeyboardFocus&) = delete;

    // The control, or view acting as a button, that has the focus.
    UIView* view() const;
    // Takes Tab, Shift+Tab and the keys the focused control understands; returns whether it did.
    bool handle(const UIKeyPress& press);
    // Puts the ring where the focused control is now (after a layout).
    void follow();
    // Leaves no control focused, and no ring drawn.
    void clear();

private:
    std::vector<std::shared_ptr<UIView>> order() const;
    bool move(bool backwards);
    void focus(const std::shared_ptr<UIView>& view);

    UIWindow& window_;
    std::weak_ptr<UIView> view_;
    std::shared_ptr<CALayer> ring_;
};

} // namespace UIKit
