/*
 * Keeps a stack of child controllers, shows the last one's view under a bar and slides between
 * views when the stack changes. Push, pop and replace first edit children() and then call
 * transition, which swaps the views, refreshes the bar from the new top and sends the appearance
 * calls. The bar rebuilds its buttons on every refresh, and its back button leads to
 * popViewController. Before the view is loaded only the stack changes; loadView then shows
 * whatever is on top.
 */
#include "UIKit/Controllers/UINavigationController.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Views/UILabel.h"

namespace UIKit {

UINavigationBar::UINavigationBar() : titleLabel_(std::make_shared<UILabel>()) {
    setBackgroundColor(UIColor::dynamic([](const UITraitCollection& t) {
        return t.userInterfaceStyle == UIUserInterfaceStyle::dark ? UIColor::white(0.11)
                                                                  : UIColor::white(0.97);
    }));
    titleLabel_->setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
    titleLabel_->setTextAlignment(NSTextAlignment::center);
    addSubview(titleLabel_);
}

// Left buttons are added before right ones, and leftCount_ marks the border between them for
// layoutSubviews. The back button appears only when there is a `back`, the item does not hide it
// and the item has no left buttons of its own.
void UINavigationBar::show(const UINavigationItem& item, const std::string& backTitle,
                           std::function<void()> back) {
    for (auto& b : buttons_)
        b->removeFromSuperview();
    buttons_.clear();
    titleLabel_->setText(item.title);
    auto addButton = [this](const std::string& title, const UIImage& image, bool enabled,
                            std::function<void()> action, bool bold) {
        auto button = UIButton::systemButton();
        if (!title.empty())
            button->setTitle(title);
        if (image.size().width > 0)
            button->setImage(image);
        // A font set through the appearance wins over the semibold of a done item.
        if (const auto& font = UIBarButtonItem::appearance().normalTitleFont)
            button->titleLabel().setFont(*font);
        else if (bold)
            button->titleLabel().setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
        button->setEnabled(enabled);
        button->addAction(
            [action](UIControl&, const UIEvent*) {
                if (action)
                    action();
            },
            UIControlEventTouchUpInside);
        addSubview(button);
        buttons_.push_back(button);
    };
    if (back && !item.hidesBackButton && item.leftBarButtonItems.empty())
        addButton("‹ " + backTitle, {}, true, back, false);
    for (auto& i : item.leftBarButtonItems)
        addButton(i->title, i->image, i->isEnabled, i->action, i->style == UIBarButtonItemStyle::done);
    leftCount_ = buttons_.size();
    for (auto& i : item.rightBarButtonItems)
        addButton(i->title, i->image, i->isEnabled, i->action, i->style == UIBarButtonItemStyle::done);
    setNeedsLayout();
}

void UINavigationBar::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect b = bounds();
    CGFloat left = 8, right = b.width() - 8;
    // This pass places the left buttons but only measures the right ones. In a bar 375 wide, a
    // left button of 60 moves `left` to 68, and right buttons of 40 and 50 pull `right` from 367
    // to 277.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto& button = buttons_[i];
        const CGFloat width = button->intrinsicContentSize().width + 8;
        if (i < leftCount_) {
            button->setFrame({left, 0, width, b.height()});
            left += width;
        } else {
            right -= width;
        }
    }
    CGFloat x = right;
    // Placing from `right` onward keeps the right items in list order, here at 277 and 317.
    for (std::size_t i = leftCount_; i < buttons_.size(); ++i) {
        const CGFloat width = buttons_[i]->intrinsicContentSize().width + 8;
        buttons_[i]->setFrame({x, 0, width, b.height()});
        x += width;
    }
    // Taking the wider side for both margins keeps the title centred in the bar: max(68, 98)
    // leaves it 179 points from 98. When the sides meet, its width becomes 0 rather than negative.
    const CGFloat side = std::max(left, b.width() - right);
    titleLabel_->setFrame({side, 0, std::max<CGFloat>(0, b.width() - 2 * side), b.height()});
}

UINavigationController::UINavigationController(std::shared_ptr<UIViewController> root) {
    if (root)
        addChild(std::move(root));
}

UINavigationBar& UINavigationController::navigationBar() {
    // The bar is created in loadView, so the view has to exist before bar_ is dereferenced.
    loadViewIfNeeded();
    return *bar_;
}

void UINavigationController::loadView() {
    UIViewController::loadView();
    bar_ = std::make_shared<UINavigationBar>();
    view().addSubview(bar_);
    // Index 0 puts the content beneath the bar added just before.
    if (auto* top = topViewController())
        view().insertSubview(top->viewPointer(), 0);
    updateNavigationBar();
}

CGRect UINavigationController::contentFrame() {
    const CGRect b = view().bounds();
    const CGFloat barHeight = isNavigationBarHidden ? 0 : UINavigationBar::height;
    return {0, barHeight, b.width(), b.height() - barHeight};
}

// isNavigationBarHidden is a plain field, so a change to it shows at the next layout pass.
void UINavigationController::viewDidLayoutSubviews() {
    bar_->setHidden(isNavigationBarHidden);
    bar_->setFrame({0, 0, view().bounds().width(), UINavigationBar::height});
    if (auto* top = topViewController(); top && top->isViewLoaded())
        top->view().setFrame(contentFrame());
}

void UINavigationController::updateNavigationBar() {
    // Without a bar there is nothing to refresh; loadView calls this again once it has made one.
    if (!bar_)
        return;
    auto* top = topViewController();
    if (!top)
        return;
    std::function<void()> back;
    std::string backTitle;
    const auto& stack = children();
    // The back button carries the title of the controller just below the top, or "Back" when that
    // is empty.
    if (stack.size() > 1) {
        backTitle = stack[stack.size() - 2]->navigationItem().title;
        if (backTitle.empty())
            backTitle = "Back";
        back = [this] { popViewController(true); };
    }
    bar_->show(top->navigationItem(), backTitle, back);
}

// Call this after children() has changed, since the bar is refreshed from the new top. `from` and
// `to` are plain pointers; `removed` is held by `finish` so that a controller already off the
// stack lives until its view has slid out.
void UINavigationController::transition(UIViewController* from, UIViewController* to, bool animated,
                                        bool forward, std::shared_ptr<UIViewController> removed) {
    const bool onScreen = isViewLoaded() && isVisible();
    if (!isViewLoaded())
        return;
    auto toView = to ? to->viewPointer() : nullptr;
    if (toView) {
        view().insertSubviewBelow(toView, bar_.get());
        toView->setFrame(contentFrame());
    }
    updateNavigationBar();
    // Off screen the views are swapped at once, with no appearance calls and no animation.
    if (!onScreen) {
        if (from)
            from->view().removeFromSuperview();
        return;
    }
    if (from)
        from->beginAppearanceTransition(false, animated);
    if (to)
        to->beginAppearanceTransition(true, animated);
    // Both appearance transitions begun above are ended here, after the animation or straight away
    // when there is none.
    auto finish = [from, to, removed](bool) {
        if (from) {
            from->view().removeFromSuperview();
            from->endAppearanceTransition();
        }
        if (to)
            to->endAppearanceTransition();
    };
    if (!animated || !from || !toView) {
        finish(true);
        return;
    }
    const CGRect frame = contentFrame();
    const CGFloat width = frame.width();
    auto fromView = from->viewPointer();
    // The starting frame is set without animation so that only the slide is seen. At width 375 a
    // push brings the new view from 375 to 0 while the old one goes to -125; a pop runs the same
    // paths backwards.
    UIView::performWithoutAnimation(
        [&] { toView->setFrame(frame.offsetBy(forward ? width : -width / 3, 0)); });
    UIView::animate(
        transitionDuration,
        [fromView, toView, frame, width, forward] {
            toView->setFrame(frame);
            fromView->setFrame(frame.offsetBy(forward ? -width / 3 : width, 0));
        },
        finish);
}

void UINavigationController::pushViewController(std::shared_ptr<UIViewController> controller, bool animated) {
    if (!controller)
        return;
    // Read before addChild, after which the top is already the new controller.
    UIViewController* from = topViewController();
    auto* to = controller.get();
    addChild(std::move(controller));
    to->didMoveToParent(this);
    transition(from, to, animated, true, nullptr);
}

std::shared_ptr<UIViewController> UINavigationController::popViewController(bool animated) {
    if (children().size() < 2)
        return nullptr;
    // This reference keeps the controller alive once removeFromParent takes it off the stack.
    auto removed = children().back();
    removed->willMoveToParent(nullptr);
    removed->removeFromParent();
    transition(removed.get(), topViewController(), animated, false, removed);
    return removed;
}

void UINavigationController::popToRootViewController(bool animated) {
    // Removes the controllers between root and top without animation, so one pop slides from the
    // top straight to the root: A, B, C, D becomes A, D and then A.
    while (children().size() > 2) {
        auto middle = children()[children().size() - 2];
        middle->removeFromParent();
    }
    popViewController(animated);
}

void UINavigationController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                                                bool animated) {
    UIViewController* from = topViewController();
    // Holds the old top while the stack is emptied, because `from` is only a plain pointer.
    std::shared_ptr<UIViewController> keep = from ? children().back() : nullptr;
    while (!children().empty())
        children().back()->removeFromParent();
    for (auto& c : controllers)
        addChild(c);
    // If the old top is also the new one, `from` is passed as null so that its view is not removed
    // again as the outgoing one.
    transition(from == topViewController() ? nullptr : from, topViewController(), animated, true, keep);
}

} // namespace UIKit
