#include "UIKit/Events/KeyboardFocus.h"

#include "UIKit/Controls/UIControl.h"
#include "UIKit/Views/CALayer.h"
#include "UIKit/Views/UIWindow.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {

// The ring: an amber outline, apart from the accent blues of the screens, just outside the
// control, or inside it where a view that clips would cut it (a row of a panel).
constexpr CGFloat ringWidth = 3;
constexpr CGFloat ringOutset = 3;
const UIColor& ringColor() {
    static const UIColor color = UIColor::hex(0xFFB020);
    return color;
}

struct Stop {
    std::shared_ptr<UIControl> control;
    CGRect frame; // in the window
};

// How far outside `control` its ring can lie and still be drawn whole.
CGFloat ringOutsetThatShows(const UIControl& control) {
    if (control.clipsToBounds())
        return 0;
    const CGRect outer = control.bounds().insetBy(-ringOutset, -ringOutset);
    for (const UIView* view = control.superview(); view; view = view->superview()) {
        if (!view->clipsToBounds())
            continue;
        const CGRect box = control.convertRectToView(outer, view).standardized();
        const CGRect shown = view->bounds();
        if (box.minX() < shown.minX() || box.maxX() > shown.maxX() || box.minY() < shown.minY() ||
            box.maxY() > shown.maxY())
            return 0;
    }
    return ringOutset;
}

UIControl* enclosingControl(UIView* view) {
    for (; view; view = view->superview())
        if (auto* control = dynamic_cast<UIControl*>(view))
            return control;
    return nullptr;
}

// The controls of `view`'s tree that a click on their middle reaches, in tree order.
void collectStops(UIView& view, UIWindow& window, std::vector<Stop>& stops) {
    if (view.isHidden() || view.alpha() < 0.01 || !view.isUserInteractionEnabled())
        return;
    if (auto* control = dynamic_cast<UIControl*>(&view); control && control->isEnabled()) {
        const CGRect frame = view.convertRectToView(view.bounds(), nullptr).standardized();
        const CGRect area = window.bounds();
        const CGFloat left = std::max(frame.minX(), area.minX()), right = std::min(frame.maxX(), area.maxX());
        const CGFloat top = std::max(frame.minY(), area.minY()), bottom = std::min(frame.maxY(), area.maxY());
        if (left < right && top < bottom &&
            enclosingControl(window.hitTest({(left + right) / 2, (top + bottom) / 2}, nullptr)) == control)
            stops.push_back({std::static_pointer_cast<UIControl>(control->pointer()), frame});
    }
    for (const auto& subview : view.subviews())
        collectStops(*subview, window, stops);
}

// Reading order: lines from the top, each control on the line of the control above-left of it that
// it overlaps vertically, and left to right within a line.
void sortIntoReadingOrder(std::vector<Stop>& stops) {
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.frame.minY() < b.frame.minY(); });
    auto lineStart = stops.begin();
    while (lineStart != stops.end()) {
        const CGFloat lineMiddle = lineStart->frame.midY();
        auto lineEnd = std::find_if(lineStart, stops.end(),
                                    [&](const Stop& stop) { return stop.frame.minY() >= lineMiddle; });
        std::stable_sort(lineStart, lineEnd,
                         [](const Stop& a, const Stop& b) { return a.frame.minX() < b.frame.minX(); });
        lineStart = lineEnd;
    }
}

} // namespace

KeyboardFocus::KeyboardFocus(UIWindow& window) : window_(window), ring_(std::make_shared<CALayer>()) {
    ring_->setBorderWidth(ringWidth);
    ring_->setBorderColor(ringColor());
    ring_->setZPosition(1e6); // over whatever the control draws
}

KeyboardFocus::~KeyboardFocus() {
    ring_->removeFromSuperlayer();
}

UIControl* KeyboardFocus::control() const {
    return control_.lock().get();
}

std::vector<std::shared_ptr<UIControl>> KeyboardFocus::order() const {
    std::vector<Stop> stops;
    window_.layoutIfNeeded();
    if (UIView* front = window_.frontScreen())
        collectStops(*front, window_, stops);
    sortIntoReadingOrder(stops);
    std::vector<std::shared_ptr<UIControl>> controls;
    for (auto& stop : stops)
        controls.push_back(std::move(stop.control));
    return controls;
}

bool KeyboardFocus::handle(const UIKeyPress& press) {
    const std::uint32_t modifiers = press.modifierFlags & (UIKeyModifierShift | UIKeyModifierControl |
                                                           UIKeyModifierAlternate | UIKeyModifierCommand);
    if (press.input == UIKeyInput::tab && (modifiers == 0 || modifiers == UIKeyModifierShift))
        return move(modifiers == UIKeyModifierShift);
    const auto current = control_.lock();
    if (!current || modifiers != 0)
        return false;
    // A control that went out of the order (hidden, disabled, covered) keeps the focus no longer.
    const auto controls = order();
    if (std::find(controls.begin(), controls.end(), current) == controls.end()) {
        clear();
        return false;
    }
    follow();
    return current->pressWithKey(press.input);
}

bool KeyboardFocus::move(bool backwards) {
    const auto controls = order();
    if (controls.empty()) {
        clear();
        return false;
    }
    // From the focused control, else from a control that takes the typing (a text field).
    std::shared_ptr<UIControl> from = control_.lock();
    if (!from)
        if (auto* typing = dynamic_cast<UIControl*>(UIResponder::currentFirstResponder()))
            from = std::static_pointer_cast<UIControl>(typing->pointer());
    const auto at = std::find(controls.begin(), controls.end(), from);
    const auto count = static_cast<std::ptrdiff_t>(controls.size());
    std::ptrdiff_t next = backwards ? count - 1 : 0;
    if (at != controls.end())
        next = ((at - controls.begin()) + (backwards ? count - 1 : 1)) % count;
    focus(controls[static_cast<std::size_t>(next)]);
    return true;
}

void KeyboardFocus::focus(const std::shared_ptr<UIControl>& control) {
    const auto previous = control_.lock();
    // A text field left by the focus stops taking the typing.
    if (previous && previous != control && previous->isFirstResponder())
        previous->resignFirstResponder();
    control_ = control;
    if (control && control->canBecomeFirstResponder())
        control->becomeFirstResponder();
    follow();
}

void KeyboardFocus::follow() {
    const auto control = control_.lock();
    if (!control) {
        ring_->removeFromSuperlayer();
        return;
    }
    const CGFloat outset = ringOutsetThatShows(*control);
    const CGRect box = control->bounds().insetBy(-outset, -outset);
    if (ring_->superlayer() != &control->layer() || ring_->frame() != box) {
        ring_->removeFromSuperlayer();
        ring_->setFrame(box);
        ring_->setCornerRadius(std::max<double>(control->layer().cornerRadius() + outset, 4));
        control->layer().addSublayer(ring_);
    }
}

void KeyboardFocus::clear() {
    control_.reset();
    follow();
}

} // namespace UIKit
