#include "UIKit/Events/KeyboardFocus.h"

#include "UIKit/Controls/UIControl.h"
#include "UIKit/Events/UITapGestureRecognizer.h"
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
    std::shared_ptr<UIView> view;
    CGRect frame; // in the window
};

// How far outside `control` its ring can lie and still be drawn whole.
CGFloat ringOutsetThatShows(const UIView& control) {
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

// The tap of a view that is no control but acts as a button: a single click on it acts.
UITapGestureRecognizer* buttonTap(const UIView& view) {
    if (dynamic_cast<const UIControl*>(&view))
        return nullptr;
    for (const auto& recognizer : view.gestureRecognizers())
        if (auto* tap = dynamic_cast<UITapGestureRecognizer*>(recognizer.get()); tap && tap->actsAsButton())
            return tap;
    return nullptr;
}

// What a click on `view` works: the control or view acting as a button it lies in.
UIView* enclosingStop(UIView* view) {
    for (; view; view = view->superview())
        if (dynamic_cast<UIControl*>(view) || buttonTap(*view))
            return view;
    return nullptr;
}

bool isStop(UIView& view) {
    if (auto* control = dynamic_cast<UIControl*>(&view))
        return control->isEnabled();
    return buttonTap(view) != nullptr;
}

// The controls, and views acting as buttons, of `view`'s tree that a click on their middle
// reaches, in tree order.
void collectStops(UIView& view, UIWindow& window, std::vector<Stop>& stops) {
    if (view.isHidden() || view.alpha() < 0.01 || !view.isUserInteractionEnabled())
        return;
    if (isStop(view)) {
        const CGRect frame = view.convertRectToView(view.bounds(), nullptr).standardized();
        const CGRect area = window.bounds();
        const CGFloat left = std::max(frame.minX(), area.minX()), right = std::min(frame.maxX(), area.maxX());
        const CGFloat top = std::max(frame.minY(), area.minY()), bottom = std::min(frame.maxY(), area.maxY());
        if (left < right && top < bottom &&
            enclosingStop(window.hitTest({(left + right) / 2, (top + bottom) / 2}, nullptr)) == &view)
            stops.push_back({view.pointer(), frame});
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

UIView* KeyboardFocus::view() const {
    return view_.lock().get();
}

std::vector<std::shared_ptr<UIView>> KeyboardFocus::order() const {
    std::vector<Stop> stops;
    window_.layoutIfNeeded();
    if (UIView* front = window_.frontScreen())
        collectStops(*front, window_, stops);
    sortIntoReadingOrder(stops);
    std::vector<std::shared_ptr<UIView>> views;
    for (auto& stop : stops)
        views.push_back(std::move(stop.view));
    return views;
}

bool KeyboardFocus::handle(const UIKeyPress& press) {
    const std::uint32_t modifiers = press.modifierFlags & (UIKeyModifierShift | UIKeyModifierControl |
                                                           UIKeyModifierAlternate | UIKeyModifierCommand);
    if (press.input == UIKeyInput::tab && (modifiers == 0 || modifiers == UIKeyModifierShift))
        return move(modifiers == UIKeyModifierShift);
    const auto current = view_.lock();
    if (!current || modifiers != 0)
        return false;
    // A view that went out of the order (hidden, disabled, covered) keeps the focus no longer.
    const auto views = order();
    if (std::find(views.begin(), views.end(), current) == views.end()) {
        clear();
        return false;
    }
    follow();
    if (auto* control = dynamic_cast<UIControl*>(current.get()))
        return control->pressWithKey(press.input);
    if (press.input != " " && press.input != UIKeyInput::returnKey)
        return false;
    auto* tap = buttonTap(*current);
    return tap && tap->recognizeWithKey();
}

bool KeyboardFocus::move(bool backwards) {
    const auto views = order();
    if (views.empty()) {
        clear();
        return false;
    }
    // From the focused view, else from a control that takes the typing (a text field).
    std::shared_ptr<UIView> from = view_.lock();
    if (!from)
        if (auto* typing = dynamic_cast<UIControl*>(UIResponder::currentFirstResponder()))
            from = typing->pointer();
    const auto at = std::find(views.begin(), views.end(), from);
    const auto count = static_cast<std::ptrdiff_t>(views.size());
    std::ptrdiff_t next = backwards ? count - 1 : 0;
    if (at != views.end())
        next = ((at - views.begin()) + (backwards ? count - 1 : 1)) % count;
    focus(views[static_cast<std::size_t>(next)]);
    return true;
}

void KeyboardFocus::focus(const std::shared_ptr<UIView>& view) {
    const auto previous = view_.lock();
    // A text field left by the focus stops taking the typing.
    if (previous && previous != view && previous->isFirstResponder())
        previous->resignFirstResponder();
    view_ = view;
    if (view && view->canBecomeFirstResponder())
        view->becomeFirstResponder();
    follow();
}

void KeyboardFocus::follow() {
    const auto control = view_.lock();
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
    view_.reset();
    follow();
}

} // namespace UIKit
