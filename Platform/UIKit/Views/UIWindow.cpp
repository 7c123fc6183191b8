/*
 * Runs the top of a view tree: it keeps the traits in step with the window's size, holds the root
 * view, and routes touches, keys and wheel turns to views. The host, present only while the window
 * is shown or embedded, is created on demand and mirrors the size and title kept here. Touches go
 * through the gesture arena. Keys try keyboard focus first, then the responder chain, then
 * fallbacks on the front screen, which is the last subview that is not hidden. Input that depends
 * on positions lays the tree out before it looks for a view.
 */
#include "UIKit/Views/UIWindow.h"

#include "Foundation/Clock.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Controls/UIControl.h"
#include "UIKit/Events/GestureArena.h"
#include "UIKit/Events/KeyboardFocus.h"
#include "UIKit/Events/WindowEvents.h"
#include "UIKit/Qt/WindowHost.h"
#include "UIKit/Views/UIScreen.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace UIKit {

namespace {
// Not owning: the destructor and orderOut() clear it when it points at their window, so it does
// not outlive that window.
UIWindow* currentKeyWindow = nullptr;
}

UIWindow::UIWindow() : UIWindow(UIScreen::main().bounds()) {}

UIWindow::UIWindow(const CGRect& frame)
    : arena_(std::make_unique<GestureArena>(*this)), focus_(std::make_unique<KeyboardFocus>(*this)) {
    window_ = this;
    // The scale has to be in place before updateTraits() below, which carries it over from the
    // current traits.
    traits_.displayScale = UIScreen::main().scale();
    setBackgroundColor(UIColor::systemBackgroundColor());
    UIView::setFrame(frame);
    updateTraits();
}

UIWindow::~UIWindow() {
    if (currentKeyWindow == this)
        currentKeyWindow = nullptr;
    // The host, focus and arena go while the window's other members still exist. From here on
    // focus_ is null, which is why the hooks and focusedView() test it.
    host_.reset();
    focus_.reset();
    arena_.reset();
}

void UIWindow::setUserInterfaceStyle(UIUserInterfaceStyle style) {
    const auto previous = traits_;
    traits_.userInterfaceStyle = style;
    if (traits_ != previous)
        propagateTraitChange(previous);
}

void UIWindow::setBounds(const CGRect& bounds) {
    UIView::setBounds(bounds);
    updateTraits();
}

void UIWindow::setFrame(const CGRect& frame) {
    CGRect allowed = frame;
    // Each side grows on its own and the origin stays: with a minimum of 320 by 480, a 300 by 600
    // frame becomes 320 by 600.
    allowed.size.width = std::max(allowed.size.width, minimumSize_.width);
    allowed.size.height = std::max(allowed.size.height, minimumSize_.height);
    UIView::setFrame(allowed);
    updateTraits();
    // Shown, the desktop window takes the new size too, and lays the tree out again for it.
    if (host_)
        host_->resize(static_cast<int>(std::lround(allowed.size.width)),
                      static_cast<int>(std::lround(allowed.size.height)));
}

void UIWindow::setMinimumSize(CGSize size) {
    // A negative side counts as zero, which sets no limit.
    minimumSize_ = {std::max<CGFloat>(0, size.width), std::max<CGFloat>(0, size.height)};
    if (host_)
        host_->setMinimumSize(minimumSize_);
    const CGRect current = frame();
    // setFrame() does the growing, so the unchanged frame is enough here. Lowering the minimum
    // does not shrink the window.
    if (current.size.width < minimumSize_.width || current.size.height < minimumSize_.height)
        setFrame(current);
}

void UIWindow::setScreenScale(CGFloat scale) {
    traits_.displayScale = scale;
    updateTraits();
}

void UIWindow::updateTraits() {
    const auto previous = traits_;
    auto next = UITraitCollection::forWindowSize(bounds().size, traits_.displayScale);
    // The traits are built afresh from size and scale, so the chosen light or dark style must be
    // copied over or every resize would lose it.
    next.userInterfaceStyle = traits_.userInterfaceStyle;
    traits_ = next;
    if (traits_ != previous)
        propagateTraitChange(previous);
}

void UIWindow::setRootView(std::shared_ptr<UIView> view, std::shared_ptr<UIResponder> owner) {
    if (rootView_)
        rootView_->removeFromSuperview();
    rootView_ = std::move(view);
    // The previous owner is held until this point, so it outlasts the removal of its view. Without
    // a view, the owner passed in is dropped too.
    rootViewOwner_ = rootView_ ? std::move(owner) : nullptr;
    if (rootView_) {
        addSubview(rootView_);
        rootView_->setFrame(bounds());
    }
}

void UIWindow::layoutSubviews() {
    UIView::layoutSubviews();
    // A root view that opts out of autoresizing keeps the frame its constraints give it.
    if (rootView_ && rootView_->translatesAutoresizingMaskIntoConstraints)
        rootView_->setFrame(bounds());
    // Runs last, once the root view has its new frame.
    if (focus_)
        focus_->follow();
}

void UIWindow::didAddSubview(UIView*) {
    // A screen comes in front of the one whose control had the focus.
    if (focus_)
        focus_->clear();
}

void UIWindow::willRemoveSubview(UIView* subview) {
    const UIView* focused = focusedView();
    // A focused view implies a focus object, so no further null test is needed. Focus outside the
    // departing subtree stays.
    if (focused && focused->isDescendantOf(subview))
        focus_->clear();
}

UIView* UIWindow::focusedView() const {
    return focus_ ? focus_->view() : nullptr;
}

void UIWindow::makeKeyAndVisible() {
    currentKeyWindow = this;
    if (!host_)
        host_ = std::make_unique<Host>(*this, title_);
    host_->show();
}

// Leaves the key window as it is, unlike makeKeyAndVisible(), and reuses a host that already
// exists.
bool UIWindow::showEmbedded(std::uintptr_t parent, std::function<void()> askForSize) {
    if (!host_)
        host_ = std::make_unique<Host>(*this, title_);
    return host_->embed(parent, std::move(askForSize));
}

std::uintptr_t UIWindow::nativeWindow() const {
    return host_ ? host_->nativeWindow() : 0;
}

void UIWindow::orderOut() {
    if (currentKeyWindow == this)
        currentKeyWindow = nullptr;
    // Destroying the host takes the window off screen. The view tree and title stay, so a later
    // host can start from them.
    host_.reset();
}

bool UIWindow::isKeyWindow() const {
    return currentKeyWindow == this;
}
UIWindow* UIWindow::keyWindow() {
    return currentKeyWindow;
}

void UIWindow::setTitle(const std::string& title) {
    title_ = title;
    if (host_)
        host_->setTitle(title);
}

void UIWindow::sendTouch(UITouchPhase phase, CGPoint point, int touchIdentifier) {
    // Pending layout is done first so that the touch is matched against current frames.
    layoutIfNeeded();
    // The pointer takes over from the keyboard.
    if (phase == UITouchPhase::began)
        focus_->clear();
    arena_->touch(phase, point, touchIdentifier, Foundation::Clock::currentTime());
}

void UIWindow::tap(CGPoint point) {
    sendTouch(UITouchPhase::began, point);
    sendTouch(UITouchPhase::ended, point);
}

namespace {

// Whether the responder `r` (a view, or a controller through its view) is `screen` or inside it.
bool liesWithin(const UIResponder& r, const UIView& screen) {
    const UIView* view = dynamic_cast<const UIView*>(&r);
    if (!view) {
        auto* controller = dynamic_cast<const UIViewController*>(&r);
        if (!controller || !controller->isViewLoaded())
            return false;
        // Reached only when the controller's view is loaded, so asking the question does not load
        // one. The cast is there because viewPointer() is called on a non-const controller.
        view = const_cast<UIViewController*>(controller)->viewPointer().get();
    }
    for (; view; view = view->superview())
        if (view == &screen)
            return true;
    return false;
}

// Whether `view`, shown, is a screen overlay or holds one.
bool holdsScreenOverlay(const UIView& view) {
    // A hidden view rules out its whole subtree, including an overlay marked visible inside it.
    if (view.isHidden())
        return false;
    if (view.isScreenOverlay)
        return true;
    return std::any_of(view.subviews().begin(), view.subviews().end(),
                       [](const auto& subview) { return holdsScreenOverlay(*subview); });
}

} // namespace

bool UIWindow::showsScreenOverlay() const {
    return holdsScreenOverlay(*this);
}

bool UIWindow::hadScreenOverlayWithin(double seconds) const {
    // With an overlay gone at 10.0 and a span of 0.5 seconds, 10.3 answers true, while 10.5
    // answers true only if another is showing. Before any has left, the stored time is the lowest
    // double, so the first test fails.
    return Foundation::Clock::currentTime() - screenOverlayLeftAt_ < seconds || showsScreenOverlay();
}

void UIWindow::screenOverlayLeft() {
    screenOverlayLeftAt_ = Foundation::Clock::currentTime();
}

UIView* UIWindow::frontScreen() const {
    const auto& screens = subviews();
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
        if (!(*it)->isHidden())
            return it->get();
    return nullptr;
}

bool UIWindow::sendKey(const UIKeyPress& press) {
    // Keys go to the front screen: a first responder on a screen behind it (a presented screen or
    // an alert covers the one that presented it) takes none.
    if (focus_->handle(press))
        return true;
    UIView* front = frontScreen();
    UIResponder* first = UIResponder::currentFirstResponder();
    // Dropping a first responder outside the front screen makes the chain below start at the front
    // screen, or at the window when no subview is shown.
    if (first && !(front && liesWithin(*first, *front)))
        first = nullptr;
    UIResponder* start = first ? first : (front ? static_cast<UIResponder*>(front) : this);
    for (UIResponder* r = start; r; r = r->nextResponder()) {
        for (const auto& command : r->keyCommands()) {
            // The nearest responder wins, and a matching command without an action lets the search
            // go on.
            if (command.matches(press.input, press.modifierFlags) && command.action) {
                command.action();
                return true;
            }
        }
    }
    // Commands along the whole chain come before this, so a shortcut on an ancestor beats the
    // starting responder's own key handling.
    if (start != this && start->pressesBegan(press))
        return true;
    if (UIKeyCommand{UIKeyInput::escape}.matches(press.input, press.modifierFlags))
        return escapeFrontScreen();
    if (UIKeyCommand{UIKeyInput::returnKey}.matches(press.input, press.modifierFlags))
        return front && front->performDefaultAction();
    if (UIKeyCommand{"q", UIKeyModifierCommand}.matches(press.input, press.modifierFlags)) {
        // Quitting asks as closing the window does.
        if (WindowEvents::shouldClose(*this))
            UIApplication::shared().quit();
        // The key counts as taken even when closing is refused.
        return true;
    }
    return turnFrontPages(press.input);
}

namespace {

// The innermost view of `view`'s tree, front to back, that takes the escape: something shown over
// a screen (a panel, an overlay) answers before the screen itself.
bool escapeWithin(UIView& view) {
    if (view.isHidden() || view.alpha() <= 0 || !view.isUserInteractionEnabled())
        return false;
    // A copy that shares ownership: an escape handler may remove views, and the walk must not lose
    // its list or the views in it.
    const std::vector<std::shared_ptr<UIView>> subviews = view.subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (escapeWithin(**it))
            return true;
    return view.accessibilityPerformEscape();
}

} // namespace

bool UIWindow::escapeFrontScreen() {
    // Only the front screen answers: the key may have gone to a first responder behind it.
    const auto& screens = subviews();
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        if ((*it)->isHidden())
            continue;
        const std::shared_ptr<UIView> front = *it;
        const std::vector<std::shared_ptr<UIView>> parts = front->subviews();
        for (auto part = parts.rbegin(); part != parts.rend(); ++part)
            if (escapeWithin(**part))
                return true;
        // The screen itself answers after all its parts have declined, and without the alpha and
        // interaction tests applied to them.
        return front->accessibilityPerformEscape();
    }
    return false;
}

namespace {

// The innermost paged content of `view`'s tree, front to back, that turns a page for `key`.
bool turnPages(UIView& view, const std::string& key) {
    if (view.isHidden() || view.alpha() <= 0 || !view.isUserInteractionEnabled())
        return false;
    const auto& subviews = view.subviews();
    // The walk stops as soon as a page turns, so the live list is not read after a turn has
    // changed it.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (turnPages(**it, key))
            return true;
    return view.pageWithArrowKey(key);
}

} // namespace

bool UIWindow::turnFrontPages(const std::string& key) {
    // Other keys leave before the layout pass, which only paging needs.
    if (key != UIKeyInput::leftArrow && key != UIKeyInput::rightArrow && key != UIKeyInput::upArrow &&
        key != UIKeyInput::downArrow)
        return false;
    layoutIfNeeded();
    // Only the front screen (a presented one covers those behind it) turns.
    const auto& screens = subviews();
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
        if (!(*it)->isHidden())
            return turnPages(**it, key);
    return false;
}

bool UIWindow::sendScrollWheel(CGPoint location, CGPoint delta) {
    layoutIfNeeded();
    UIView* view = hitTest(location, nullptr);
    // The search starts at the innermost view hit. A point that hits nothing reports the wheel as
    // not taken.
    return view && view->scrollWheel({location, delta});
}

void UIWindow::redraw() {
    if (host_)
        host_->update();
}

} // namespace UIKit
