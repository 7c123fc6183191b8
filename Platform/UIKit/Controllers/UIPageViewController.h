#pragma once

#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Controls/UIPageControl.h"

#include <functional>
#include <memory>
#include <vector>

namespace UIKit {

class UIPageViewController;
class UIPanGestureRecognizer;

enum class UIPageViewControllerNavigationDirection { forward, reverse };

class UIPageViewControllerDataSource {
public:
    virtual ~UIPageViewControllerDataSource() = default;
    // The neighbours of a page; nothing at either end.
    virtual std::shared_ptr<UIViewController> viewControllerBefore(UIPageViewController&,
                                                                   UIViewController&) = 0;
    virtual std::shared_ptr<UIViewController> viewControllerAfter(UIPageViewController&,
                                                                  UIViewController&) = 0;
    // A count above 0 shows the page control, with the index as its current page.
    virtual int presentationCount(UIPageViewController&) { return 0; }
    virtual int presentationIndex(UIPageViewController&) { return 0; }
};

class UIPageViewControllerDelegate {
public:
    virtual ~UIPageViewControllerDelegate() = default;
    // After every page turn by swiping; `completed` is false when the page came back.
    virtual void
    didFinishAnimating(UIPageViewController&, bool /*finished*/,
                       const std::vector<std::shared_ptr<UIViewController>>& /*previousViewControllers*/,
                       bool /*completed*/) {}
};

// Pages side by side, one on screen: a horizontal swipe drags the neighbour in and, past a third of
// the width or when flicked, turns to it; so do a notch of the mouse wheel and the left and right
// arrow keys. The page control (when the data source gives a count) sits under the pages.
class UIPageViewController : public UIViewController {
public:
    UIPageViewController();
    ~UIPageViewController() override;

    UIPageViewControllerDataSource* dataSource = nullptr;
    UIPageViewControllerDelegate* delegate = nullptr;

    // The page on screen (one at most).
    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return shown_; }
    // Shows the first of `controllers`; animated, it slides in from the side `direction` names. The
    // completion learns whether the page was turned.
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                            UIPageViewControllerNavigationDirection direction, bool animated,
                            std::function<void(bool)> completion = nullptr);
    UIPageControl& pageControl() const { return *pageControl_; }
    bool isTurningPage() const { return turning_; }

    void loadView() override;
    void viewDidLayoutSubviews() override;
    bool scrollWheel(const UIScrollWheelEvent& wheel) override;
    bool pageWithArrowKey(const std::string& key) override;

    static constexpr double turnDuration = 0.3;
    static constexpr CGFloat pageControlHeight = 37;

private:
    CGRect pageFrame() const;
    void updatePageControl();
    // Makes `page` a child with its view in the page area at `frame`.
    void embed(const std::shared_ptr<UIViewController>& page, const CGRect& frame);
    void release(const std::shared_ptr<UIViewController>& page);
    // Animates `to` into the page area and `from` out to `fromEnd`, then lets `from` go.
    void slide(const std::shared_ptr<UIViewController>& from, const std::shared_ptr<UIViewController>& to,
               CGFloat fromEnd, std::function<void(bool)> completion);
    void handlePan(UIPanGestureRecognizer& pan);
    // Turns to the neighbour on `side` (+1 after, -1 before) as a swipe would; false without one.
    bool turn(int side);

    std::vector<std::shared_ptr<UIViewController>> shown_;
    std::shared_ptr<UIPageControl> pageControl_;
    std::shared_ptr<UIPanGestureRecognizer> pan_;
    // The neighbour a swipe is dragging in, and on which side (+1 after, -1 before).
    std::shared_ptr<UIViewController> incoming_;
    int incomingSide_ = 0;
    bool turning_ = false;
    CGFloat wheelTravel_ = 0; // wheel motion not yet turned into a page
};

} // namespace UIKit
