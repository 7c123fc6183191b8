/*
 * Puts a controller's view on screen over another and takes it away again. present() links the
 * presenter, the presented controller and the context that may be covered, places the view in the
 * window and moves it in; dismiss() finds the presenter in charge, and finishDismissal() runs the
 * way back. Each direction has a start, which opens the appearance transitions, and a finish
 * closure, which closes them and runs the completion. The closure runs at once when nothing is
 * animated, otherwise when the animation ends.
 */
#include "UIKit/Controllers/UIViewController.h"

#include "Foundation/Clock.h"
#include "Foundation/Log.h"
#include "UIKit/Views/UIWindow.h"

#include <algorithm>

namespace UIKit {

namespace {

bool isRegularWidth(const UITraitCollection& traits) {
    return traits.horizontalSizeClass == UIUserInterfaceSizeClass::regular;
}

// Where a presented view starts (presenting) or ends (dismissing) its transition.
void moveOffstage(UIView& view, UIModalTransitionStyle style, const CGRect& frame, CGFloat containerHeight) {
    // A frame at y 90 in a container 800 high is offset by 710 and lands at y 800, so its top edge
    // meets the container's bottom whatever the view's height.
    if (style == UIModalTransitionStyle::crossDissolve)
        view.setAlpha(0);
    else
        view.setFrame(frame.offsetBy(0, containerHeight - frame.origin.y));
}

} // namespace

// The nearest presented controller up the parent chain decides: a child inside a presented
// container reports the container's presenter.
UIViewController* UIViewController::presentingViewController() const {
    if (presenting_)
        return presenting_;
    return parent_ ? parent_->presentingViewController() : nullptr;
}

// Climbs to the controller without a parent, which is this one when it is no child itself.
UIViewController& UIViewController::presentationContext() {
    UIViewController* top = this;
    while (top->parent_)
        top = top->parent_;
    return *top;
}

// Decides whether the context gets disappearance callbacks and is hidden while this controller is
// up. A sheet covers only in compact width, where presentationFrame() gives it the whole
// container.
bool UIViewController::coversPresenter() const {
    switch (modalPresentationStyle) {
    case UIModalPresentationStyle::fullScreen:
        return true;
    case UIModalPresentationStyle::pageSheet:
    case UIModalPresentationStyle::formSheet:
    case UIModalPresentationStyle::automatic:
        return !context_ || !isRegularWidth(context_->traitCollection());
    default:
        return false;
    }
}

// The result is in the coordinates of the view that present() adds to: the window, or the
// context's own view while that is in no window.
CGRect UIViewController::presentationFrame(UIViewController& context) const {
    auto& contextView = context.view();
    UIView* container = contextView.window() ? static_cast<UIView*>(contextView.window()) : &contextView;
    CGRect full = container->bounds();
    // The view is added to the window even over the current context, so the context's bounds must
    // be converted to window coordinates to cover just that area.
    if (modalPresentationStyle == UIModalPresentationStyle::overCurrentContext && container != &contextView)
        full = contextView.convertRectToView(contextView.bounds(), container);
    const bool sheet = modalPresentationStyle == UIModalPresentationStyle::pageSheet ||
                       modalPresentationStyle == UIModalPresentationStyle::formSheet ||
                       modalPresentationStyle == UIModalPresentationStyle::automatic;
    if (sheet && isRegularWidth(context.traitCollection())) {
        // A sheet on a tablet: a centred card, the presenter still visible around it.
        const CGFloat width = std::min<CGFloat>(
            modalPresentationStyle == UIModalPresentationStyle::formSheet ? 540 : 704, full.width() - 40);
        // In a 1024 by 768 window a page sheet is 704 by 620 at (160, 74). The 40 points taken off
        // keep a margin of at least 20 on each side in smaller windows.
        const CGFloat height = std::min<CGFloat>(620, full.height() - 40);
        return {full.midX() - width / 2, full.midY() - height / 2, width, height};
    }
    return full;
}

void UIViewController::present(std::shared_ptr<UIViewController> controller, bool animated,
                               std::function<void()> completion) {
    if (!controller)
        return;
    // One controller is presented at a time. A refused call leaves the state as it was and does
    // not run its completion.
    if (presented_) {
        Foundation::NSLog(
            "Attempt to present a view controller on a view controller which is already presenting");
        return;
    }
    if (controller->presenting_ || controller->parent_) {
        Foundation::NSLog("Attempt to present a view controller that is already presented or a child");
        return;
    }
    // A child does not present itself: the controller at the top of its parent chain presents (and
    // later dismisses) in its place, unless the presentation stays over the current context.
    if (parent_ && controller->modalPresentationStyle != UIModalPresentationStyle::overCurrentContext) {
        // The top controller has no parent, so this forwards once at most.
        presentationContext().present(std::move(controller), animated, std::move(completion));
        return;
    }
    UIViewController* context = &presentationContext();
    if (controller->modalPresentationStyle == UIModalPresentationStyle::overCurrentContext) {
        // The search starts at this controller and the nearest one that defines a context wins;
        // when none does, the top of the chain remains.
        for (UIViewController* c = this; c; c = c->parent_)
            if (c->definesPresentationContext) {
                context = c;
                break;
            }
    }
    // presented_ is the owning link, while presenting_ and context_ are plain pointers back. They
    // are set before the geometry is worked out because coversPresenter() reads context_.
    presented_ = controller;
    controller->presenting_ = this;
    controller->context_ = context;
    controller->transition_ = Transition::presenting;

    auto& contextView = context->view();
    UIView* container = contextView.window() ? static_cast<UIView*>(contextView.window()) : &contextView;
    auto view = controller->viewPointer();
    const CGRect frame = controller->presentationFrame(*context);
    if (UIWindow* window = contextView.window();
        window && window->hadScreenOverlayWithin(overlayReplacementClickGuard))
        view->refuseTouchesUntil(Foundation::Clock::currentTime() + overlayReplacementClickGuard);
    container->addSubview(view);
    view->setFrame(frame);
    // Only a centred card is rounded. A view over the current context can also be narrower than
    // the window, hence the second test.
    if (frame.size.width < container->bounds().width() &&
        controller->modalPresentationStyle != UIModalPresentationStyle::overCurrentContext)
        view->layer().setCornerRadius(12);
    // Laying out at the final frame first means the transition moves subviews that are already in
    // place.
    view->layoutIfNeeded();

    // Taken once and captured below, so the context's begin and end calls stay paired even if its
    // size class changes during the animation.
    const bool covers = controller->coversPresenter();
    controller->beginAppearanceTransition(true, animated);
    if (covers)
        context->beginAppearanceTransition(false, animated);

    // The running animation keeps this closure on the presented view's layer, which the presented
    // controller owns: holding the controllers strongly here would keep a screen whose owner let go
    // mid-transition alive for good. A screen released meanwhile finishes nothing.
    auto finish = [weakController = std::weak_ptr(controller), weakContext = context->weak_from_this(),
                   covers, completion](bool) {
        auto controller = weakController.lock();
        if (!controller)
            return;
        // Cleared first, so isBeingPresented() is already false when the closing callbacks and the
        // completion run.
        controller->transition_ = Transition::none;
        // The window may have changed size while the screen moved in.
        if (controller->context_ && controller->view_->superview())
            controller->view_->setFrame(controller->presentationFrame(*controller->context_));
        controller->endAppearanceTransition();
        if (auto context = weakContext.lock(); covers && context) {
            context->endAppearanceTransition();
            // The context stays visible under the incoming screen until now; finishDismissal()
            // shows it again before the way back starts.
            context->view().setHidden(true);
        }
        if (completion)
            completion();
    };
    if (!animated) {
        // The same closure runs before present() returns, so the completion does too.
        finish(true);
        return;
    }
    const auto style = controller->modalTransitionStyle;
    // The starting position must be set outside any animation; the block below then animates from
    // there to the final frame.
    UIView::performWithoutAnimation([&] { moveOffstage(*view, style, frame, container->bounds().height()); });
    UIView::animate(
        transitionDuration,
        [view, frame] {
            // Alpha and frame are both set because one block serves both styles: a dissolve
            // changed the alpha, a slide the frame.
            view->setAlpha(1);
            view->setFrame(frame);
        },
        finish);
}

void UIViewController::dismiss(bool animated, std::function<void()> completion) {
    // With nothing presented from here, the call goes to whoever presented this controller or its
    // container. If there is no such presenter, nothing happens and the completion is dropped.
    if (!presented_) {
        if (presenting_)
            presenting_->dismiss(animated, std::move(completion));
        else if (parent_ && parent_->presentingViewController()) {
            // A child of a presented container hands over to the top of its parent chain, whose
            // own dismiss() then decides.
            UIViewController* top = this;
            while (top->parent_)
                top = top->parent_;
            top->dismiss(animated, std::move(completion));
        }
        return;
    }
    // A second call during a running dismissal is ignored, along with its completion.
    if (presented_->transition_ == Transition::dismissing)
        return;
    // Whatever the presented controller presented in turn goes first, without animation.
    if (presented_->presented_)
        presented_->dismiss(false);
    // If A presents B and B presents a settled C, dismissing from A removes C at once and animates
    // only B.
    finishDismissal(animated, completion);
}

void UIViewController::finishDismissal(bool animated, const std::function<void()>& completion) {
    // A reference of its own, since finish() resets presented_ while this function still works
    // with the controller.
    auto controller = presented_;
    controller->transition_ = Transition::dismissing;
    UIViewController* context = controller->context_;
    const bool covers = controller->coversPresenter();
    controller->beginAppearanceTransition(false, animated);
    if (covers) {
        // Shown before the animation, so the context is seen behind the screen as it leaves.
        context->view().setHidden(false);
        context->beginAppearanceTransition(true, animated);
    }
    // Held weakly for the same reason as in present(); the presenter keeps the presented controller
    // until this runs.
    auto finish = [weakSelf = weak_from_this(), weakController = std::weak_ptr(controller),
                   weakContext = context ? context->weak_from_this() : std::weak_ptr<UIViewController>(),
                   covers, completion](bool) {
        auto self = weakSelf.lock();
        auto controller = weakController.lock();
        if (!self || !controller)
            return;
        // The view must leave the window before takeBackKeyboard() runs, so that a field inside it
        // has already given up the keyboard.
        controller->view().removeFromSuperview();
        controller->transition_ = Transition::none;
        controller->endAppearanceTransition();
        if (auto context = weakContext.lock(); covers && context)
            context->endAppearanceTransition();
        // The links are cleared before the completion, which can therefore present again from here
        // at once, even the same controller. The locked pointer keeps the controller alive until
        // the closure returns.
        self->presented_.reset();
        controller->presenting_ = nullptr;
        controller->context_ = nullptr;
        if (completion)
            completion();
        // Comes last so that a first responder chosen by the completion keeps the keyboard.
        self->takeBackKeyboard(*controller);
    };
    if (!animated) {
        finish(true);
        return;
    }
    auto view = controller->viewPointer();
    const auto style = controller->modalTransitionStyle;
    const CGRect frame = view->frame();
    // Without a superview the frame's own bottom edge serves as the height: a view at y 100 and
    // 500 high moves to y 600, down by exactly its height.
    const CGFloat height = view->superview() ? view->superview()->bounds().height() : frame.maxY();
    UIView::animate(
        transitionDuration, [view, style, frame, height] { moveOffstage(*view, style, frame, height); },
        finish);
}

void UIViewController::takeBackKeyboard(UIViewController& dismissed) {
    // The keyboard was in the screen that went (its views resigned as they left the window), or it
    // was that screen itself: it comes back to this screen, when this one takes keys.
    UIResponder* first = UIResponder::currentFirstResponder();
    // A controller is a responder but not a view, so taking its view out of the window does not
    // make it resign.
    if (first == &dismissed)
        dismissed.resignFirstResponder();
    else if (first)
        return;
    if (canBecomeFirstResponder())
        becomeFirstResponder();
}

} // namespace UIKit
