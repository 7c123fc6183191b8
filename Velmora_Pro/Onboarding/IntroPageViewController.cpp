/*
 * Runs the onboarding as a row of pages to swipe through and leaves for the main screen when a
 * button of the start page is tapped. viewDidLoad() builds the page list that the navigation
 * methods, the data source and the page count all read. A tap goes to finishOnboarding(), which
 * records the choice and queues the segue; prepare() then passes the choice to the segue's
 * destination. Positions are not stored but found by looking for the shown page object in the
 * list.
 */
#include "Velmora_Pro/Onboarding/IntroPageViewController.h"

#include "Velmora_Pro/Onboarding/IntroStartViewController.h"
#include "Velmora_Pro/Onboarding/OnboardingStoryboard.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Config/OVConfig.h"
#include "UIKit/Controllers/UIStoryboard.h"

#include <algorithm>

using namespace UIKit;
using namespace OVBasePackage;

namespace VelmoraPro {

void IntroPageViewController::viewDidLoad() {
    UIPageViewController::viewDidLoad();
    // A missing storyboard or page is tolerated: the list below just gets shorter, or stays empty.
    auto storyboard = UIStoryboard::named(OnboardingStoryboard::name);
    auto start = storyboard ? std::dynamic_pointer_cast<IntroStartViewController>(
                                  storyboard->instantiateViewController(OnboardingStoryboard::startPage))
                            : nullptr;
    // The page list keeps the start page alive, and the start page keeps its handlers; a strong
    // reference in them would close a cycle and keep this controller alive.
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    // The outer call fixes the choice and returns the handler without arguments that a button
    // needs. The static cast holds because the weak reference was made from this very object.
    const auto finish = [weakSelf](OnboardingStoryboard::FirstFile choice) {
        return [weakSelf, choice] {
            if (auto self = std::static_pointer_cast<IntroPageViewController>(weakSelf.lock()))
                self->finishOnboarding(choice);
        };
    };
    if (start) {
        start->buttonPhotosTapHandler = finish(OnboardingStoryboard::FirstFile::mediaLibrary);
        start->buttonDiskTapHandler = finish(OnboardingStoryboard::FirstFile::audioFile);
    }

    // Emptied first, so loading the view again does not add the pages twice.
    pageViewControllers.clear();
    if (storyboard) {
        for (const auto& identifier : OnboardingStoryboard::stepPages) {
            if (auto page = storyboard->instantiateViewController(identifier))
                pageViewControllers.push_back(page);
        }
    }
    // Added after the steps, which makes it the last page.
    if (start)
        pageViewControllers.push_back(start);

    dataSource = this;
    delegate = this;
    // The appearance proxy sets defaults for page controls in general, not just for this
    // controller's.
    auto& appearance = UIPageControl::appearance();
    appearance.pageIndicatorTintColor = UIColor::systemBlueColor().withAlphaComponent(0.3);
    appearance.currentPageIndicatorTintColor = UIColor::systemBlueColor();
    view().setBackgroundColor(UIColor::clearColor());
    // front() needs a page, so an empty list shows nothing; the first page appears without
    // animation.
    if (!pageViewControllers.empty()) {
        setViewControllers({pageViewControllers.front()}, UIPageViewControllerNavigationDirection::forward,
                           false);
    }
}

void IntroPageViewController::finishOnboarding(OnboardingStoryboard::FirstFile choice) {
    // Recorded at once, not in the queued task, so the intro counts as shown even if this
    // controller is gone by then.
    OVConfig::setDidShowIntro(true);
    // Must be set before the segue runs, because prepare() reads it.
    firstFile_ = choice;
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    // The segue starts after the tap handler has returned; nothing happens if the controller has
    // gone meanwhile.
    Foundation::DispatchQueue::main().async([weakSelf] {
        if (auto self = weakSelf.lock())
            self->performSegue(OnboardingStoryboard::toMainStoryboard, self);
    });
}

void IntroPageViewController::prepare(UIStoryboardSegue& segue, const std::any&) {
    // Without a recorded choice or a destination the segue goes on with no first file to open.
    if (segue.identifier() == OnboardingStoryboard::toMainStoryboard && firstFile_ && segue.destination())
        OnboardingStoryboard::openFirst(*segue.destination(), *firstFile_);
}

std::optional<std::size_t> IntroPageViewController::indexOf(const UIViewController& page) const {
    // Compares addresses, so another instance of the same page class does not match.
    const auto found = std::find_if(pageViewControllers.begin(), pageViewControllers.end(),
                                    [&](const auto& candidate) { return candidate.get() == &page; });
    if (found == pageViewControllers.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - pageViewControllers.begin());
}

int IntroPageViewController::currentIndex() const {
    if (viewControllers().empty())
        return 0;
    // A shown page that is not in the list also counts as 0, so the result does not prove that the
    // list has a page.
    return static_cast<int>(indexOf(*viewControllers().front()).value_or(0));
}

void IntroPageViewController::goToNextPage(std::function<void(bool)> completion) {
    Foundation::NSLog("Next tapped");
    const auto index = static_cast<std::size_t>(currentIndex());
    // Adding to the index avoids size() - 1, which would wrap around for an empty list. On the
    // last of four pages 3 + 1 reaches 4 and the call ends without running `completion`.
    if (index + 1 >= pageViewControllers.size())
        return;
    setViewControllers({pageViewControllers[index + 1]}, UIPageViewControllerNavigationDirection::forward,
                       true, std::move(completion));
}

void IntroPageViewController::goToPreviousPage(std::function<void(bool)> completion) {
    Foundation::NSLog("Previous tapped");
    const auto index = static_cast<std::size_t>(currentIndex());
    // On the first page nothing moves and `completion` is not run; the test also keeps the
    // unsigned index - 1 from wrapping.
    if (index < 1)
        return;
    setViewControllers({pageViewControllers[index - 1]}, UIPageViewControllerNavigationDirection::reverse,
                       true, std::move(completion));
}

std::shared_ptr<UIViewController> IntroPageViewController::viewControllerBefore(UIPageViewController&,
                                                                                UIViewController& page) {
    const auto index = indexOf(page);
    // Null tells the page view controller that there is nothing further this way; a page not in
    // the list gets the same answer.
    if (!index || *index == 0)
        return nullptr;
    return pageViewControllers[*index - 1];
}

std::shared_ptr<UIViewController> IntroPageViewController::viewControllerAfter(UIPageViewController&,
                                                                               UIViewController& page) {
    const auto index = indexOf(page);
    // The index is tested before it is read. With four pages, index 2 leads to page 3 and index 3
    // ends the row.
    if (!index || *index + 1 >= pageViewControllers.size())
        return nullptr;
    return pageViewControllers[*index + 1];
}

int IntroPageViewController::presentationCount(UIPageViewController&) {
    // Together with presentationIndex() this feeds the page dots, so the start page has a dot too.
    return static_cast<int>(pageViewControllers.size());
}

int IntroPageViewController::presentationIndex(UIPageViewController&) {
    return currentIndex();
}

void IntroPageViewController::didFinishAnimating(UIPageViewController&, bool,
                                                 const std::vector<std::shared_ptr<UIViewController>>&,
                                                 bool) {
    // Runs after a swipe that was given up as well, since the completion flags are ignored; the
    // test is needed because calling an empty handler throws.
    if (scrollFinishedHandler)
        scrollFinishedHandler();
}

} // namespace VelmoraPro
