#pragma once

#include "UIKit/Controllers/UIPageViewController.h"
#include "Velmora_Pro/Onboarding/OnboardingStoryboard.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace VelmoraPro {

// The onboarding's pages, turned by swiping: seven information pages and the last page, whose
// buttons mark the onboarding as shown and go on to the main screen, which then opens what the
// button names: the import of an audio file, or the Music folder's songs. It is its own data source
// and delegate.
class IntroPageViewController : public UIKit::UIPageViewController,
                                public UIKit::UIPageViewControllerDataSource,
                                public UIKit::UIPageViewControllerDelegate {
public:
    std::vector<std::shared_ptr<UIKit::UIViewController>> pageViewControllers;
    std::function<void()> scrollFinishedHandler = [] {};

    void viewDidLoad() override;
    void prepare(UIKit::UIStoryboardSegue& segue, const std::any& sender) override;

    // One page forward or back (nothing at either end); the completion learns whether it turned.
    void goToNextPage(std::function<void(bool)> completion = nullptr);
    void goToPreviousPage(std::function<void(bool)> completion = nullptr);
    // The index of the page on screen in pageViewControllers; 0 when none or not in the list.
    int currentIndex() const;

    // UIPageViewControllerDataSource
    std::shared_ptr<UIKit::UIViewController> viewControllerBefore(UIKit::UIPageViewController&,
                                                                  UIKit::UIViewController& page) override;
    std::shared_ptr<UIKit::UIViewController> viewControllerAfter(UIKit::UIPageViewController&,
                                                                 UIKit::UIViewController& page) override;
    int presentationCount(UIKit::UIPageViewController&) override;
    int presentationIndex(UIKit::UIPageViewController&) override;
    // UIPageViewControllerDelegate
    void
    didFinishAnimating(UIKit::UIPageViewController&, bool finished,
                       const std::vector<std::shared_ptr<UIKit::UIViewController>>& previousViewControllers,
                       bool completed) override;

private:
    // Marks the onboarding as shown and goes on to the main screen, which opens `choice` first.
    void finishOnboarding(OnboardingStoryboard::FirstFile choice);
    std::optional<OnboardingStoryboard::FirstFile> firstFile_;
    std::optional<std::size_t> indexOf(const UIKit::UIViewController& page) const;
};

} // namespace VelmoraPro
