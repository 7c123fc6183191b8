#include "Velmora_Pro/Onboarding/IntroViewController.h"

#include "Velmora_Pro/Onboarding/OnboardingStoryboard.h"

#include "Foundation/Log.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Drawing/UIImage.h"

using namespace UIKit;

namespace VelmoraPro {

void IntroViewController::loadView() {
    UIViewController::loadView();
    // The background picture's own deep blue, for when the picture is missing.
    view().setBackgroundColor(UIColor(0.06, 0.1, 0.22));
    backgroundImageView = std::make_shared<UIImageView>();
    backgroundImageView->setContentMode(UIViewContentMode::scaleAspectFill);
    backgroundImageView->setClipsToBounds(true);
    footerView = std::make_shared<UIView>();
    containerView_ = std::make_shared<UIView>();
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    prevButton = UIButton::systemButton();
    prevButton->setTitle("Back");
    prevButton->addAction(
        [weakSelf](UIControl&, const UIEvent*) {
            if (auto self = std::static_pointer_cast<IntroViewController>(weakSelf.lock()))
                self->prevTapped();
        },
        UIControlEventTouchUpInside);
    nextButton = UIButton::systemButton();
    nextButton->setTitle("Next");
    nextButton->addAction(
        [weakSelf](UIControl&, const UIEvent*) {
            if (auto self = std::static_pointer_cast<IntroViewController>(weakSelf.lock()))
                self->nextTapped();
        },
        UIControlEventTouchUpInside);
    footerView->addSubview(prevButton);
    footerView->addSubview(nextButton);
    for (const auto& subview :
         {std::static_pointer_cast<UIView>(backgroundImageView), footerView, containerView_}) {
        view().addSubview(subview);
    }

    // The storyboard's embed relationship: the page controller becomes a child in the container.
    if (!storyboard())
        return;
    auto segue = storyboard()->makeSegue(*this, OnboardingStoryboard::embed);
    if (!segue)
        return;
    prepare(*segue, std::any(this));
    const auto& child = segue->destination();
    addChild(child);
    containerView_->addSubview(child->viewPointer());
    child->didMoveToParent(this);
}

void IntroViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    hideButtons();
    if (footerView)
        footerView->setBackgroundColor(UIColor::whiteColor());
    if (backgroundImageView)
        backgroundImageView->setImage(imageNamed("onboarding-background", Foundation::Bundle::main()));
}

void IntroViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    const auto b = view().bounds();
    const CGFloat footerHeight = UIPageViewController::pageControlHeight;
    backgroundImageView->setFrame({0, 0, b.size.width, b.size.height - footerHeight});
    footerView->setFrame({0, b.size.height - footerHeight, b.size.width, footerHeight});
    prevButton->setFrame({12, 0, 80, footerHeight});
    nextButton->setFrame({b.size.width - 92, 0, 80, footerHeight});
    containerView_->setFrame(b);
    for (const auto& child : children())
        child->view().setFrame(containerView_->bounds());
}

void IntroViewController::prepare(UIStoryboardSegue& segue, const std::any&) {
    if (segue.identifier() != OnboardingStoryboard::embed)
        return;
    auto pages = std::dynamic_pointer_cast<IntroPageViewController>(segue.destination());
    if (!pages)
        return;
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    pages->scrollFinishedHandler = [weakSelf] {
        if (auto self = std::static_pointer_cast<IntroViewController>(weakSelf.lock()))
            self->hideButtons();
    };
    Foundation::NSLog("page VC set");
    pageVC = pages;
    hideButtons();
}

void IntroViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    if (pageVC)
        hideButtons();
}

void IntroViewController::nextTapped() {
    if (!pageVC)
        return;
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    pageVC->goToNextPage([weakSelf](bool) {
        if (auto self = std::static_pointer_cast<IntroViewController>(weakSelf.lock()))
            self->hideButtons();
    });
}

void IntroViewController::prevTapped() {
    if (!pageVC)
        return;
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    pageVC->goToPreviousPage([weakSelf](bool) {
        if (auto self = std::static_pointer_cast<IntroViewController>(weakSelf.lock()))
            self->hideButtons();
    });
}

void IntroViewController::unwindFromModal(UIStoryboardSegue&) {
    dismiss(true);
}

void IntroViewController::unwindToIntro(UIStoryboardSegue&) {}

void IntroViewController::hideButtons() {
    if (prevButton)
        prevButton->setHidden(true);
    if (nextButton)
        nextButton->setHidden(true);
}

} // namespace VelmoraPro
