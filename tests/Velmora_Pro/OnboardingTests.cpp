/*
 * Presents the eight-page introduction over a plain launch controller and drives it by touch, key,
 * wheel and direct calls, checking page order, layout, log lines and how it hands over to the main
 * screen. The fixture registers the storyboard with an empty main screen and a callback that
 * records which file choice that screen received. Transitions are animated and the final segue
 * waits for the main queue, so tests advance the clock or drain the queue before they look at the
 * result. The last test lays out single pages without the onboarding around them.
 */
#include "Velmora_Pro/Onboarding/IntroPageView.h"
#include "Velmora_Pro/Onboarding/IntroStartViewController.h"
#include "Velmora_Pro/Onboarding/IntroViewController.h"
#include "Velmora_Pro/Onboarding/OnboardingStoryboard.h"
#include "Velmora_Pro/Palette/UIColorPL.h"

#include "AppWindowTest.h"

#include "Foundation/Log.h"
#include "Foundation/UserDefaults.h"
#include "OVBasePackage/Config/OVConfig.h"
#include "UIKit/Controllers/UINib.h"
#include "UIKit/Controllers/UIStoryboard.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <optional>

using namespace UIKit;
using namespace OVBasePackage;
using namespace VelmoraPro;
using TestSupport::advance;
using TestSupport::runUntilIdle;

namespace {

// Adds nothing to its base: its type alone lets the tests recognise that the main screen, and no
// other controller, was presented.
class MainScreenStandIn : public UIViewController {};

// The launch screen with the onboarding presented over it, as on a first launch.
class OnboardingTest : public AppWindowTest {
protected:
    // User defaults, the log sink, storyboards and nibs are process-wide, so they are reset before
    // anything is registered. The sink has to be in place before the storyboard is instantiated,
    // because the first test counts a line logged while the pages are being set up.
    explicit OnboardingTest(CGSize size = {390, 844}) : AppWindowTest(size) {
        Foundation::UserDefaults::resetStandardUserDefaults();
        Foundation::setLogSink([this](const std::string& line) { log.push_back(line); });
        UIStoryboard::reset();
        UINib::reset();
        OnboardingStoryboard::registerStoryboard(
            [] { return std::make_shared<MainScreenStandIn>(); },
            [this](UIViewController& screen, OnboardingStoryboard::FirstFile choice) {
                // The choice is recorded only when the presented screen is the registered one, so
                // a filled firstFile also shows that the right controller was handed over.
                if (dynamic_cast<MainScreenStandIn*>(&screen))
                    firstFile = choice;
            });
        UIViewController::setRootViewController(*window, launch);
        window->layoutIfNeeded();
        intro = std::dynamic_pointer_cast<IntroViewController>(
            UIStoryboard::named(OnboardingStoryboard::name)->instantiateInitialViewController());
        launch->present(intro, true);
        // The presentation is animated, so the clock has to pass its end before the pages are laid
        // out and can take touches.
        advance(1);
        window->layoutIfNeeded();
    }
    ~OnboardingTest() override {
        // The sink writes to this fixture's log, so it is removed before the members are
        // destroyed.
        Foundation::setLogSink(nullptr);
        UIStoryboard::reset();
        UINib::reset();
        Foundation::UserDefaults::resetStandardUserDefaults();
    }

    IntroPageViewController& pages() const { return *intro->pageVC; }
    int page() const { return pages().currentIndex(); }
    // Drags sideways from the middle of the window and waits for the page to settle. A negative dx
    // moves on and a positive one goes back. In the 390-point window swipe(-250) runs from x 195
    // to -55, so the drag ends outside the window.
    void swipe(CGFloat dx) {
        const CGFloat mid = window->bounds().size.width / 2;
        drag({mid, 300}, {mid + dx, 300});
        advance(1);
    }
    CGPoint centreInWindow(UIView& view) const {
        // A null target view means window coordinates, which is what tap() is given.
        return view.convertPointToView(view.bounds().center(), nullptr);
    }
    // Counts log lines that equal the text exactly; a line that merely contains it is not counted.
    int count(const std::string& line) const {
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }

    TestSupport::ScratchFolder scratch;
    std::vector<std::string> log;
    std::shared_ptr<UIViewController> launch = std::make_shared<UIViewController>();
    std::shared_ptr<IntroViewController> intro;
    // What the main screen was told to open first.
    std::optional<OnboardingStoryboard::FirstFile> firstFile;
};

// Runs the same setup in a landscape window large enough for the bigger type sizes.
class OnboardingTabletTest : public OnboardingTest {
protected:
    OnboardingTabletTest() : OnboardingTest({1024, 768}) {}
};

} // namespace

TEST_F(OnboardingTest, FirstLaunchShowsPageOneOfEightOverTheBackground) {
    ASSERT_TRUE(intro);
    ASSERT_TRUE(intro->pageVC);
    EXPECT_EQ(count("page VC set"), 1);
    EXPECT_EQ(pages().parent(), intro.get());
    ASSERT_EQ(pages().pageViewControllers.size(), 8u);
    // Fixes the order at both ends: the welcome page comes first, a step page stands at index 6
    // and the start page is last.
    EXPECT_TRUE(dynamic_cast<IntroWelcomeViewController*>(pages().pageViewControllers.front().get()));
    EXPECT_TRUE(dynamic_cast<IntroStepViewController*>(pages().pageViewControllers[6].get()));
    EXPECT_TRUE(dynamic_cast<IntroStartViewController*>(pages().pageViewControllers.back().get()));
    EXPECT_EQ(pages().presentationCount(pages()), 8);
    EXPECT_EQ(page(), 0);

    const auto& dots = pages().pageControl();
    EXPECT_FALSE(dots.isHidden());
    EXPECT_EQ(dots.numberOfPages(), 8);
    EXPECT_EQ(dots.currentPage(), 0);
    const auto blue = UIColor::systemBlueColor();
    // Both dot colours share the system blue and differ in opacity: 1.0 for the current page, 0.3
    // for the others.
    for (const auto& [tint, alpha] : {std::pair{dots.effectiveCurrentPageIndicatorTintColor(), 1.0},
                                      std::pair{dots.effectivePageIndicatorTintColor(), 0.3}}) {
        EXPECT_DOUBLE_EQ(tint.blue(), blue.blue());
        EXPECT_DOUBLE_EQ(tint.green(), blue.green());
        EXPECT_DOUBLE_EQ(tint.alpha(), alpha);
    }

    auto& first = *pages().viewControllers().front();
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(first.view().backgroundColor(), UIColor::clearColor());
    // The page fills the window except for the strip at the bottom that the page control takes.
    EXPECT_EQ(first.view().frame(), (CGRect{0, 0, 390, 844 - UIPageViewController::pageControlHeight}));
    EXPECT_EQ(pages().view().backgroundColor(), UIColor::clearColor());
    EXPECT_EQ(intro->footerView->backgroundColor(), UIColor::whiteColor());
    EXPECT_TRUE(intro->prevButton->isHidden());
    EXPECT_TRUE(intro->nextButton->isHidden());

    renderToPNG(*window, screenshotFolder() / "onboarding-first-page-phone.png", 2);
}

TEST_F(OnboardingTabletTest, FirstPageLaysOutOnALargeWindow) {
    // The cast is to a reference, so a view of another type throws and fails the test instead of
    // going on with a null pointer.
    auto& first = dynamic_cast<IntroPageView&>(pages().viewControllers().front()->view());
    EXPECT_GT(first.titleLabel().font().pointSize(), 30) << "larger type on a large window";
    const auto text = first.textLabel().frame();
    EXPECT_GE(text.minX(), 0);
    EXPECT_LE(text.maxX(), 1024);
    EXPECT_LT(text.maxY(), 768 - UIPageViewController::pageControlHeight);
    renderToPNG(*window, screenshotFolder() / "onboarding-first-page-tablet.png", 1);
}

TEST_F(OnboardingTest, SwipesTurnOnePageAndStopAtEitherEnd) {
    int finished = 0;
    pages().scrollFinishedHandler = [&] { ++finished; };

    swipe(+250); // nothing before the first page
    EXPECT_EQ(page(), 0);
    // A swipe with no page to go to does not count as a finished scroll, unlike the drag further
    // down that springs back.
    EXPECT_EQ(finished, 0);

    swipe(-250);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(pages().pageControl().currentPage(), 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(pages().children().size(), 1u) << "only the page on screen stays a child";
    EXPECT_TRUE(pages().pageViewControllers[1]->isVisible());
    EXPECT_FALSE(pages().pageViewControllers[0]->isVisible());

    // Moves 40 points in all, from x 200 to 160, with pauses of 0.3 s between the touches, so it
    // is neither long enough nor fast enough to turn the page.
    window->sendTouch(UITouchPhase::began, {200, 300});
    advance(0.3);
    window->sendTouch(UITouchPhase::moved, {170, 300});
    advance(0.3);
    window->sendTouch(UITouchPhase::moved, {160, 300});
    advance(0.3);
    window->sendTouch(UITouchPhase::ended, {160, 300});
    advance(1);
    EXPECT_EQ(page(), 1) << "a short slow drag springs back";
    EXPECT_EQ(finished, 2) << "reported even when the page did not turn";

    // Starting at page 1, six of the eight calls reach page 7 and the last two find no further
    // page. The log line is still written eight times, since it records the tap and not the turn.
    for (int i = 0; i < 8; ++i) {
        intro->nextTapped();
        advance(1);
    }
    EXPECT_EQ(page(), 7);
    EXPECT_EQ(count("Next tapped"), 8);
    swipe(-250); // nothing after the last page
    EXPECT_EQ(page(), 7);
    EXPECT_EQ(pages().pageControl().currentPage(), 7);

    intro->prevTapped();
    advance(1);
    EXPECT_EQ(page(), 6);
    EXPECT_EQ(count("Previous tapped"), 1);
    // Both buttons stay hidden even on a page with neighbours on both sides; their handlers work
    // all the same when called directly.
    EXPECT_TRUE(intro->prevButton->isHidden());
    EXPECT_TRUE(intro->nextButton->isHidden());
    // The data source answers null past either end, and also for a controller that is not among
    // its pages.
    EXPECT_EQ(pages().viewControllerAfter(pages(), *pages().pageViewControllers.back()), nullptr);
    EXPECT_EQ(pages().viewControllerBefore(pages(), *pages().pageViewControllers.front()), nullptr);
    MainScreenStandIn stranger;
    EXPECT_EQ(pages().viewControllerAfter(pages(), stranger), nullptr);
}

TEST_F(OnboardingTest, ArrowKeysAndTheWheelTurnThePagesAsSwipesDo) {
    int finished = 0;
    pages().scrollFinishedHandler = [&] { ++finished; };
    const CGPoint middle{195, 300};
    // The return value tells whether the key was used, so an arrow with no page to go to is left
    // for others to handle.
    EXPECT_FALSE(window->sendKey({UIKeyInput::leftArrow, "", 0})) << "nothing before the first page";
    EXPECT_TRUE(window->sendKey({UIKeyInput::rightArrow, "", 0}));
    advance(1);
    EXPECT_TRUE(window->sendScrollWheel(middle, {0, UIScrollWheelNotch}));
    advance(1);
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(pages().pageControl().currentPage(), 2);
    // Two turns so far, one by key and one by wheel, and each reports a finished scroll just as a
    // swipe does.
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(window->sendScrollWheel(middle, {0, -UIScrollWheelNotch}));
    advance(1);
    EXPECT_EQ(page(), 1);
    // From page 1 six presses reach the last page and the other four change nothing. The wait
    // after each press lets its animation end before the next one arrives.
    for (int i = 0; i < 10; ++i) {
        window->sendKey({UIKeyInput::rightArrow, "", 0});
        advance(1);
    }
    EXPECT_EQ(page(), 7);
    EXPECT_EQ(pages().pageControl().currentPage(), 7);
    EXPECT_TRUE(pages().pageViewControllers[7]->isVisible());
}

TEST_F(OnboardingTest, EitherLastPageButtonMarksTheIntroShownAndOpensTheMainScreen) {
    auto& start = dynamic_cast<IntroStartViewController&>(*pages().pageViewControllers.back());
    // Jumps straight to the last page. The wait and the layout that follow are needed before the
    // tap, which aims at the button's real place in the window.
    pages().setViewControllers({pages().pageViewControllers.back()},
                               UIPageViewControllerNavigationDirection::forward, true);
    advance(1);
    window->layoutIfNeeded();
    ASSERT_TRUE(start.startPhotosButton);
    EXPECT_EQ(start.startPhotosButton->layer().cornerRadius(), 4);
    EXPECT_EQ(start.startPhotosButton->layer().borderWidth(), 2);
    EXPECT_EQ(start.startPhotosButton->layer().borderColor(), UIColorPL::navigationBackgroundColor());
    renderToPNG(*window, screenshotFolder() / "onboarding-last-page-phone.png", 2);

    // Collects the buttons in subview order, so front and back below depend on the order in which
    // the page adds them.
    const auto buttons = [&] {
        std::vector<std::shared_ptr<UIButton>> found;
        for (const auto& v : start.view().subviews())
            if (auto b = std::dynamic_pointer_cast<UIButton>(v))
                found.push_back(b);
        return found;
    }();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons.front()->currentTitle(), "Open an Audio File");
    EXPECT_EQ(buttons.back()->currentTitle(), "Choose from Music Folder");
    EXPECT_FALSE(OVConfig::didShowIntro());
    // Goes through the window's touch handling, so it also proves that nothing covers the button.
    // The shown flag is set during the tap, while the main screen appears only after the queue has
    // run.
    window->tap(centreInWindow(*buttons.back()));
    EXPECT_TRUE(OVConfig::didShowIntro()) << "stored at once";
    EXPECT_FALSE(intro->presentedViewController()) << "the segue waits for the main queue";
    runUntilIdle();
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<MainScreenStandIn>(intro->presentedViewController()))
        << "the main screen is presented by the onboarding container";
    EXPECT_EQ(launch->presentedViewController(), intro);
    // An empty optional is unequal to any choice, so this also fails if the callback never ran.
    EXPECT_EQ(firstFile, OnboardingStoryboard::FirstFile::mediaLibrary)
        << "\"Choose from Music Folder\" has the main screen open the Music folder's songs";
}

TEST_F(OnboardingTest, TheOtherButtonFinishesToo_AndAGoneOnboardingDoesNothing) {
    auto& start = dynamic_cast<IntroStartViewController&>(*pages().pageViewControllers.back());
    start.loadViewIfNeeded(); // a page not yet shown has no buttons
    ASSERT_TRUE(start.startPhotosButton);
    // Calls the handler directly on a page that is loaded but not on screen; the main screen is
    // still presented by the onboarding container.
    start.buttonDiskTapped(*start.startPhotosButton);
    runUntilIdle();
    advance(1);
    EXPECT_TRUE(OVConfig::didShowIntro());
    EXPECT_TRUE(std::dynamic_pointer_cast<MainScreenStandIn>(intro->presentedViewController()));
    EXPECT_EQ(firstFile, OnboardingStoryboard::FirstFile::audioFile)
        << "\"Open an Audio File\" has the main screen open the import";

    // A finish whose page controller is gone before the main queue runs.
    auto fresh = std::dynamic_pointer_cast<IntroPageViewController>(
        UIStoryboard::named(OnboardingStoryboard::name)
            ->instantiateViewController(OnboardingStoryboard::pages));
    fresh->loadViewIfNeeded();
    auto last = std::dynamic_pointer_cast<IntroStartViewController>(fresh->pageViewControllers.back());
    // From here the last page is held by its own pointer, while the page controller is merely
    // watched. If the page's handlers held the controller strongly, the two would keep each other
    // alive and the watch would not expire.
    std::weak_ptr<UIViewController> watch = fresh;
    fresh.reset();
    EXPECT_TRUE(watch.expired()) << "the last page's handlers hold the page controller weakly";
    last->buttonPhotosTapHandler();
    runUntilIdle();
    // With the controller gone the handler has nothing to perform a segue on, so no complaint
    // about a missing segue may appear in the log.
    EXPECT_EQ(count("Receiver has no segue with identifier 'toMainStoryboard'"), 0);
}

// Uses the base window fixture, so no storyboard is registered and no onboarding is presented; the
// page views are built and sized by hand.
TEST_F(AppWindowTest, OnboardingPagesLayOutWithoutTheirPictures) {
    IntroPageView page({"no-such-picture", "A Title", "Some words of explanation that wrap over lines."});
    page.setFrame({0, 0, 320, 480});
    page.layoutIfNeeded();
    // A name with no registered image hides the picture, and title and text must still stack in
    // order within the 480-point height.
    EXPECT_TRUE(page.pictureView().isHidden());
    EXPECT_GT(page.titleLabel().frame().size.height, 0);
    EXPECT_GT(page.textLabel().frame().minY(), page.titleLabel().frame().maxY());
    EXPECT_LT(page.textLabel().frame().maxY(), 480);

    UIImage::registerNamed("onboarding-test-picture",
                           UIGraphicsImageRenderer({300, 200}).image([](CGContext& c) {
                               c.fill({0, 0, 300, 200});
                           }));
    // The same 300 by 200 picture is laid out in a narrow and in a wide page. In both it must stay
    // taller than 100 points and above the title, with the text ending inside the page.
    for (const CGSize size : {CGSize{320, 480}, CGSize{1024, 731}}) {
        SCOPED_TRACE(size.width);
        IntroPageView pictured({"onboarding-test-picture", "A Title", "Some words of explanation."});
        pictured.setFrame({{0, 0}, size});
        pictured.layoutIfNeeded();
        const auto picture = pictured.pictureView().frame();
        EXPECT_FALSE(pictured.pictureView().isHidden());
        EXPECT_GT(picture.size.height, 100);
        EXPECT_GE(picture.minY(), 0);
        EXPECT_LT(picture.maxY(), pictured.titleLabel().frame().minY());
        EXPECT_LE(pictured.textLabel().frame().maxY(), size.height);
    }
}
