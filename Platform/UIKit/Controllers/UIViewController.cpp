#include "UIKit/Controllers/UIViewController.h"

#include "Foundation/Log.h"
#include "UIKit/Controllers/UINavigationController.h"
#include "UIKit/Controllers/UINib.h"
#include "UIKit/Controllers/UIStoryboard.h"
#include "UIKit/Controls/UIBarButtonItem.h"
#include "UIKit/Views/UIWindow.h"

#include <algorithm>

namespace UIKit {

// The view a controller makes for itself: it reports layout passes and size changes to it while
// the controller lives (a window may still hold the view of a controller that is gone).
class UIViewController::RootView : public UIView {
public:
    explicit RootView(UIViewController& owner) : owner_(&owner) {}
    void detachFromOwner() { owner_ = nullptr; }
    void layoutSubviews() override {
        if (owner_)
            owner_->layoutCallback(true);
        UIView::layoutSubviews();
        if (owner_)
            owner_->layoutCallback(false);
    }
    void setFrame(const CGRect& frame) override {
        if (owner_ && !(frame.size == this->frame().size))
            owner_->sizeCallback(frame.size);
        UIView::setFrame(frame);
    }
    void traitCollectionDidChange(const UITraitCollection& previous) override {
        if (owner_)
            owner_->traitCollectionDidChange(previous);
    }
    bool scrollWheel(const UIScrollWheelEvent& wheel) override {
        return (owner_ && owner_->scrollWheel(wheel)) || UIView::scrollWheel(wheel);
    }
    bool pageWithArrowKey(const std::string& key) override { return owner_ && owner_->pageWithArrowKey(key); }
    bool accessibilityPerformEscape() override { return owner_ && owner_->accessibilityPerformEscape(); }
    bool performDefaultAction() override { return owner_ && owner_->performDefaultAction(); }
    // The controller answers keys for its view: its commands, and what reaches the view unclaimed
    // goes to it (and from it on up the chain).
    std::vector<UIKeyCommand> keyCommands() const override {
        return owner_ ? owner_->keyCommands() : std::vector<UIKeyCommand>{};
    }
    bool pressesBegan(const UIKeyPress& press) override {
        return owner_ ? owner_->pressesBegan(press) : UIView::pressesBegan(press);
    }

private:
    UIViewController* owner_;
};

UIViewController::UIViewController() = default;
UIViewController::UIViewController(std::string nibName, std::string bundlePath)
    : nibName_(std::move(nibName)), nibBundlePath_(std::move(bundlePath)) {}
UIViewController::~UIViewController() {
    if (auto* root = dynamic_cast<RootView*>(view_.get()))
        root->detachFromOwner();
    if (presented_ && presented_->presenting_ == this) {
        // A presented screen kept elsewhere outlives its presenter: it leaves the window with it
        // and may be presented again. No callback runs: a presenter may go at any time, even at
        // exit, when what the callbacks would reach may be gone already.
        UIViewController& controller = *presented_;
        if (controller.view_)
            controller.view_->removeFromSuperview();
        controller.appearance_ = Appearance::disappeared;
        controller.transition_ = Transition::none;
        controller.presenting_ = nullptr;
        controller.context_ = nullptr;
    }
}

UIView& UIViewController::view() {
    return *viewPointer();
}

std::shared_ptr<UIView> UIViewController::viewPointer() {
    if (!view_) {
        loadView();
        if (!view_)
            view_ = std::make_shared<RootView>(*this);
        viewDidLoad();
    }
    return view_;
}

void UIViewController::setView(std::shared_ptr<UIView> view) {
    view_ = std::move(view);
}

void UIViewController::loadView() {
    if (!nibName_.empty()) {
        if (auto nib = UINib::named(nibName_, nibBundlePath_)) {
            auto objects = nib->instantiate(this);
            if (!view_ && !objects.empty())
                view_ = objects.front();
            return;
        }
    }
    view_ = std::make_shared<RootView>(*this);
}

void UIViewController::layoutCallback(bool before) {
    if (before) {
        if (!constraintsUpdated_) {
            constraintsUpdated_ = true;
            updateViewConstraints();
        }
        viewWillLayoutSubviews();
        return;
    }
    viewDidLayoutSubviews();
    // The screen this one presents sits in the window beside this view, not in it: laid out
    // again, this view puts it where its presentation places it now (it follows a window that
    // changed size, and lays out in turn what it presents). One still moving in or out is placed
    // when its transition ends.
    const auto& controller = presented_;
    if (controller && controller->presenting_ == this && controller->transition_ == Transition::none &&
        controller->context_ && controller->view_ && controller->view_->superview())
        controller->view_->setFrame(controller->presentationFrame(*controller->context_));
}

void UIViewController::sizeCallback(CGSize size) {
    if (!isViewLoaded() || !view_->window())
        return;
    viewWillTransition(size);
}

UITraitCollection UIViewController::traitCollection() const {
    return view_ ? view_->traitCollection() : UITraitCollection{};
}

void UIViewController::addChild(std::shared_ptr<UIViewController> child) {
    if (!child || child.get() == this)
        return;
    if (child->parent_)
        child->removeFromParent();
    child->willMoveToParent(this);
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void UIViewController::removeFromParent() {
    if (!parent_)
        return;
    auto self = shared_from_this();
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    parent_ = nullptr;
    didMoveToParent(nullptr);
}

void UIViewController::beginAppearanceTransition(bool appearing, bool animated) {
    const auto target = appearing ? Appearance::appearing : Appearance::disappearing;
    if (appearance_ == target || appearance_ == (appearing ? Appearance::appeared : Appearance::disappeared))
        return;
    appearance_ = target;
    appearanceAnimated_ = animated;
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    for (auto& child : children_)
        child->beginAppearanceTransition(appearing, animated);
}

void UIViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::appearing) {
        appearance_ = Appearance::appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::disappearing) {
        appearance_ = Appearance::disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    for (auto& child : children_)
        child->endAppearanceTransition();
}

bool UIViewController::performSegue(const std::string& identifier, const std::any& sender) {
    if (!storyboard_) {
        Foundation::NSLog("Receiver has no segue with identifier '" + identifier + "'");
        return false;
    }
    auto segue = storyboard_->makeSegue(*this, identifier);
    if (!segue || segue->kind() == UIStoryboardSegueKind::embed) {
        Foundation::NSLog("Receiver has no segue with identifier '" + identifier + "'");
        return false;
    }
    if (!shouldPerformSegue(identifier, sender))
        return false;
    prepare(*segue, sender);
    segue->perform();
    return true;
}

bool UIViewController::performEmbedSegue(const std::string& identifier, UIView& container) {
    auto segue = storyboard_ ? storyboard_->makeSegue(*this, identifier) : std::nullopt;
    if (!segue || segue->kind() != UIStoryboardSegueKind::embed) {
        Foundation::NSLog("Receiver has no embed segue with identifier '" + identifier + "'");
        return false;
    }
    prepare(*segue, {});
    segue->perform(false, &container);
    return true;
}

UINavigationController* UIViewController::navigationController() const {
    for (auto* c = parent_; c; c = c->parent_)
        if (auto* nav = dynamic_cast<UINavigationController*>(c))
            return nav;
    return nullptr;
}

UINavigationItem& UIViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = std::make_unique<UINavigationItem>();
        navigationItem_->title = title;
    }
    return *navigationItem_;
}

UIResponder* UIViewController::nextResponder() const {
    if (view_ && view_->superview())
        return view_->superview();
    if (parent_)
        return parent_;
    return presenting_;
}

namespace {
// The window's root view controller: the owner of the view it shows, while it shows that view.
std::shared_ptr<UIViewController> currentRoot(const UIWindow& window) {
    auto root = std::dynamic_pointer_cast<UIViewController>(window.rootViewOwner());
    if (!root || !root->isViewLoaded() || window.rootView().get() != &root->view())
        return nullptr;
    return root;
}
} // namespace

void UIViewController::setRootViewController(UIWindow& window, std::shared_ptr<UIViewController> controller) {
    auto old = currentRoot(window);
    if (old == controller)
        return;
    if (old)
        old->beginAppearanceTransition(false, false);
    if (controller) {
        controller->beginAppearanceTransition(true, false);
        window.setRootView(controller->viewPointer(), controller);
    } else {
        window.setRootView(nullptr);
    }
    if (old)
        old->endAppearanceTransition();
    if (controller)
        controller->endAppearanceTransition();
}

std::shared_ptr<UIViewController> UIViewController::rootViewController(const UIWindow& window) {
    return currentRoot(window);
}

} // namespace UIKit
