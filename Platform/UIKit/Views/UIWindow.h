#pragma once

#include "UIKit/Events/UIKeyCommand.h"
#include "UIKit/Views/UIView.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace UIKit {

class GestureArena;
class KeyboardFocus;
class UIControl;

// The top of a view tree. Shown on screen it is a resizable desktop window; its trait collection
// follows its size and the display's scale. Tests drive it with synthesised touches and keys.
class UIWindow : public UIView {
public:
    UIWindow();
    explicit UIWindow(const CGRect& frame);
    ~UIWindow() override;

    UIWindow* window() const override { return const_cast<UIWindow*>(this); }
    UITraitCollection traitCollection() const override { return traits_; }
    // Overrides the appearance (light or dark) of everything in the window.
    void setUserInterfaceStyle(UIUserInterfaceStyle style);
    void setBounds(const CGRect& bounds) override;
    void setFrame(const CGRect& frame) override;
    // The smallest size the window takes: setFrame() grows a smaller frame to it, and shown, the
    // desktop window cannot be made smaller. Zero (the default) leaves the size free.
    void setMinimumSize(CGSize size);
    CGSize minimumSize() const { return minimumSize_; }
    CGFloat screenScale() const { return traits_.displayScale; }
    void setScreenScale(CGFloat scale);

    // The view filling the window (what a root view controller's view is to the phone toolkit),
    // and the responder it belongs to (its view controller), which the window keeps as long as it
    // shows that view.
    std::shared_ptr<UIView> rootView() const { return rootView_; }
    std::shared_ptr<UIResponder> rootViewOwner() const { return rootViewOwner_; }
    void setRootView(std::shared_ptr<UIView> view, std::shared_ptr<UIResponder> owner = nullptr);

    // Shows the window on screen (needs a window system; creates the application object if needed).
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    bool isVisible() const { return host_ != nullptr; }
    // Shows the window inside the native window `parent` of another program (an X window id), as
    // a child at its top left, once `parent` is on screen at the window's size; false when the
    // window system refuses. A `parent` that comes on screen smaller has `askForSize` run once, to
    // ask the other program again for the window's size, before the window enters it.
    // The embedded window's own native id, for the other program to manage; 0 while it is not
    // shown. Shown, the window follows setFrame() and the other program's resizing alike.
    bool showEmbedded(std::uintptr_t parent, std::function<void()> askForSize = {});
    std::uintptr_t nativeWindow() const;
    // Takes the window off the screen; makeKeyAndVisible() shows it again.
    void orderOut();
    void setTitle(const std::string& title);
    static UIWindow* keyWindow();

    // Synthesised input, in window points.
    void sendTouch(UITouchPhase phase, CGPoint point, int touchIdentifier = 0);
    void tap(CGPoint point);
    // A key press. Tab and Shift+Tab move the keyboard focus through the front screen's controls,
    // and the focused control takes the keys it understands (Space and Return press a button, the
    // arrows move a slider); then key commands of the responder chain, then the first responder (or,
    // when it is not on the front screen, the front screen itself). An arrow key no responder took turns
    // the front screen's paged content; an escape goes to the front screen's innermost shown view
    // that takes it (an overlay's Cancel), else closes the front screen as its Cancel does; a return
    // does what the front screen's default button does; Ctrl+Q quits, asking as closing the window
    // does.
    bool sendKey(const UIKeyPress& press);
    // The topmost shown view of the window: the screen in front.
    UIView* frontScreen() const;
    // The control, or view acting as a button, the keyboard works (ringed), if any; a touch, or
    // another screen coming in front, leaves none.
    UIView* focusedView() const;
    // The wheel at `location`: the view there, or the nearest view above it that scrolls, takes it.
    bool sendScrollWheel(CGPoint location, CGPoint delta);

    // Draws the window's tree into its screen (when shown).
    void redraw();

    // Whether a view of the window lies over a screen while work runs (UIView::isScreenOverlay),
    // and whether one does or left the window less than `seconds` ago.
    bool showsScreenOverlay() const;
    bool hadScreenOverlayWithin(double seconds) const;
    // Called as a screen overlay leaves the window.
    void screenOverlayLeft();

    struct Host;

protected:
    void layoutSubviews() override;
    void didAddSubview(UIView* subview) override;
    void willRemoveSubview(UIView* subview) override;

private:
    void updateTraits();
    bool turnFrontPages(const std::string& key);
    bool escapeFrontScreen();
    UITraitCollection traits_;
    std::shared_ptr<UIView> rootView_;
    std::shared_ptr<UIResponder> rootViewOwner_;
    std::unique_ptr<GestureArena> arena_;
    std::unique_ptr<KeyboardFocus> focus_;
    std::unique_ptr<Host> host_;
    std::string title_;
    CGSize minimumSize_;
    double screenOverlayLeftAt_ = std::numeric_limits<double>::lowest();
};

} // namespace UIKit
