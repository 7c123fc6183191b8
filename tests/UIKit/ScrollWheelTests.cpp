/*
 * Sends wheel and key events to a window and checks which view takes them and where it comes to
 * rest. The helpers `wheel` and `key` return whether something took the event; where movement
 * slides, `advance` lets it run out before the final offset is read. Delegates that log rests,
 * chosen rows and page turns show what is reported and how often.
 */
#include "UIKitTesting.h"

#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controllers/UIPageViewController.h"
#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Controls/UIPickerView.h"
#include "UIKit/Lists/UIScrollView.h"

using namespace UIKit;
using TestSupport::advance;

namespace {

// Logs the horizontal offset at each reported rest, so a test sees how many slides ended as well
// as where.
class RestLog : public UIScrollViewDelegate {
public:
    void scrollViewDidEndDecelerating(UIScrollView& s) override { restedAt.push_back(s.contentOffset().x); }
    std::vector<CGFloat> restedAt;
};

class ScrollWheel : public UIKitTest {
protected:
    // The vertical step comes first here but second in the {dx, dy} the window gets. A positive
    // step moves towards the end of the content.
    bool wheel(CGPoint at, CGFloat dy, CGFloat dx = 0) { return window->sendScrollWheel(at, {dx, dy}); }
    bool key(const char* input) { return window->sendKey({input, "", 0}); }
};

TEST_F(ScrollWheel, TheWheelScrollsTheViewUnderItAndAtItsEndTheOneAroundIt) {
    auto outer = std::make_shared<UIScrollView>(CGRect{0, 0, 400, 300});
    outer->setContentSize({400, 1000});
    root->addSubview(outer);
    auto inner = std::make_shared<UIScrollView>(CGRect{0, 0, 200, 100});
    inner->setContentSize({200, 180});
    outer->addSubview(inner);
    auto across = std::make_shared<UIScrollView>(CGRect{200, 0, 200, 100});
    across->setContentSize({900, 100});
    outer->addSubview(across);

    // The inner range is 180 - 100 = 80 and a notch moves 40, so three notches ask for 120 and
    // stop at 80. The 40 left over are dropped, not passed on; the outer view moves at the next
    // event.
    EXPECT_TRUE(wheel({50, 50}, 3 * UIScrollWheelNotch));
    EXPECT_EQ(inner->contentOffset().y, 80) << "stopped at its end";
    EXPECT_EQ(outer->contentOffset().y, 0);
    EXPECT_TRUE(wheel({50, 50}, UIScrollWheelNotch));
    EXPECT_EQ(outer->contentOffset().y, 40) << "the inner one is at its end";
    // With the outer view scrolled by 40, the point lies at y = 90 of its content, still inside
    // the 100 high inner view, so that one scrolls back first.
    EXPECT_TRUE(wheel({50, 50}, -2 * UIScrollWheelNotch));
    EXPECT_EQ(inner->contentOffset().y, 0);

    // A vertical wheel turns content that moves only across; a sideways one too.
    EXPECT_TRUE(wheel({300, 50}, 2 * UIScrollWheelNotch));
    EXPECT_EQ(across->contentOffset().x, 80);
    EXPECT_TRUE(wheel({300, 50}, 0, 7));
    EXPECT_EQ(across->contentOffset().x, 87);

    outer->setScrollEnabled(false);
    inner->setScrollEnabled(false);
    EXPECT_FALSE(wheel({50, 50}, UIScrollWheelNotch)) << "nothing that scrolls takes it";
}

TEST_F(ScrollWheel, PagedContentTurnsAPageANotchOrAnArrowKeyAndRestsAsAfterADrag) {
    auto pages = std::make_shared<UIScrollView>(CGRect{0, 0, 400, 300});
    // Four pages of 400, at offsets 0, 400, 800 and 1200. One notch turns a whole page here,
    // although it moves unpaged content by 40.
    pages->setContentSize({1600, 300});
    pages->isPagingEnabled = true;
    RestLog log;
    pages->delegate = &log;
    root->addSubview(pages);

    EXPECT_TRUE(wheel({200, 150}, UIScrollWheelNotch));
    advance(0.1);
    EXPECT_GT(pages->contentOffset().x, 0);
    EXPECT_LT(pages->contentOffset().x, 400) << "it slides";
    advance(1);
    EXPECT_EQ(log.restedAt, std::vector<CGFloat>{400});
    // A touchpad's small steps add up to a notch before the page turns.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(wheel({200, 150}, UIScrollWheelNotch / 4));
    // This pause must not discard the three quarters gathered so far, as the fourth quarter below
    // completes the notch and turns the page.
    advance(1);
    EXPECT_EQ(pages->contentOffset().x, 400);
    EXPECT_TRUE(wheel({200, 150}, UIScrollWheelNotch / 4));
    advance(1);
    EXPECT_EQ(pages->contentOffset().x, 800);

    // A press turns a page, presses in quick succession add up, and past the last page the key is
    // not taken.
    EXPECT_TRUE(key(UIKeyInput::rightArrow));
    // Sent before the first press has had time to slide: the answer depends on the page being
    // turned to, which is already the last, and not on the page still showing.
    EXPECT_FALSE(key(UIKeyInput::rightArrow));
    advance(1);
    EXPECT_EQ(pages->contentOffset().x, 1200);
    EXPECT_TRUE(key(UIKeyInput::leftArrow));
    EXPECT_TRUE(key(UIKeyInput::leftArrow));
    advance(1);
    EXPECT_EQ(pages->contentOffset().x, 400);
    // The two left presses add one entry, 400, and none for 800: together they make a single slide
    // with one rest.
    EXPECT_EQ(log.restedAt, (std::vector<CGFloat>{400, 800, 1200, 400}));
    EXPECT_FALSE(key(UIKeyInput::upArrow)) << "pages side by side turn with left and right";
}

TEST_F(ScrollWheel, ArrowKeysTurnOnlyTheFrontScreensPages) {
    auto screen = std::make_shared<UIViewController>();
    UIViewController::setRootViewController(*window, screen);
    auto pages = std::make_shared<UIScrollView>(CGRect{0, 0, 400, 300});
    pages->setContentSize({800, 300});
    pages->isPagingEnabled = true;
    screen->view().addSubview(pages);
    auto alert = UIAlertController::make("Export failed", "", UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::make("Close", UIAlertActionStyle::cancel));
    screen->present(alert, false);
    EXPECT_FALSE(key(UIKeyInput::rightArrow));
    EXPECT_FALSE(wheel({200, 20}, UIScrollWheelNotch)) << "the dimmed screen behind takes no wheel";
    // A page turn taken by mistake would slide, so time has to pass before an unchanged offset
    // proves anything.
    advance(1);
    EXPECT_EQ(pages->contentOffset().x, 0);
    screen->dismiss(false);
    EXPECT_TRUE(key(UIKeyInput::rightArrow));
    advance(1);
    EXPECT_EQ(pages->contentOffset().x, 400);
}

// Escape closes the front screen as its Cancel does, also while the keyboard's focus stays with the
// screen behind it (as the main screen keeps it under its menus); only the front one closes.
TEST_F(ScrollWheel, EscapeCancelsTheFrontScreenWhereverTheKeyboardFocusIs) {
    struct Focused : UIViewController {
        bool canBecomeFirstResponder() const override { return true; }
    };
    auto screen = std::make_shared<Focused>();
    UIViewController::setRootViewController(*window, screen);
    screen->becomeFirstResponder();
    std::vector<std::string> chosen;
    // "Go" stands before "Cancel" to show that Escape picks the action of cancel style and not
    // simply the first. The handlers copy the title because it refers to a temporary of the
    // caller, gone by the time they run.
    const auto menu = [&](const std::string& title, UIAlertControllerStyle style) {
        auto alert = UIAlertController::make(title, "", style);
        alert->addAction(
            UIAlertAction::make("Go", UIAlertActionStyle::defaultStyle,
                                [&chosen, title](UIAlertAction&) { chosen.push_back(title + " go"); }));
        alert->addAction(
            UIAlertAction::make("Cancel", UIAlertActionStyle::cancel,
                                [&chosen, title](UIAlertAction&) { chosen.push_back(title + " cancel"); }));
        return alert;
    };
    auto sheet = menu("sheet", UIAlertControllerStyle::actionSheet);
    screen->present(sheet, false);
    auto prompt = menu("prompt", UIAlertControllerStyle::alert);
    sheet->present(prompt, false);

    EXPECT_TRUE(key(UIKeyInput::escape));
    advance(1);
    EXPECT_EQ(chosen, std::vector<std::string>{"prompt cancel"});
    EXPECT_EQ(screen->presentedViewController(), sheet) << "only the front one closes";
    // Sent directly because `key` passes no modifiers. The sheet is still open, so a mistaken
    // Escape would have something to close.
    EXPECT_FALSE(window->sendKey({UIKeyInput::escape, "", UIKeyModifierAlternate}))
        << "Alt+Escape is not Escape";
    EXPECT_TRUE(key(UIKeyInput::escape));
    advance(1);
    EXPECT_EQ(chosen, (std::vector<std::string>{"prompt cancel", "sheet cancel"}));
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_FALSE(key(UIKeyInput::escape)) << "a plain screen has nothing to cancel";
}

// Two wheels of five rows, 0 to 4. Choices are logged as {row, component}, in that order.
class Rows : public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    int numberOfComponents(UIPickerView&) override { return 2; }
    int numberOfRows(UIPickerView&, int) override { return 5; }
    std::string titleForRow(UIPickerView&, int row, int) override { return std::to_string(row); }
    void didSelectRow(UIPickerView&, int row, int component) override { chosen.emplace_back(row, component); }
    std::vector<std::pair<int, int>> chosen;
};

TEST_F(ScrollWheel, AWheelNotchTurnsThePickersWheelUnderItOneRow) {
    auto picker = std::make_shared<UIPickerView>(CGRect{0, 40, 400, 216});
    Rows rows;
    picker->dataSource = &rows;
    picker->delegate = &rows;
    picker->reloadAllComponents();
    root->addSubview(picker);
    // x = 300 lies in the right half of the 400 wide picker, over component 1. Three notches
    // forward and one back end on row 2 before time advances, so the rows passed on the way are
    // not reported.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(wheel({300, 150}, UIScrollWheelNotch));
    EXPECT_TRUE(wheel({300, 150}, -UIScrollWheelNotch));
    advance(1);
    EXPECT_EQ(picker->selectedRow(1), 2);
    EXPECT_EQ(picker->selectedRow(0), 0);
    EXPECT_EQ(rows.chosen, (std::vector<std::pair<int, int>>{{2, 1}})) << "told once, at rest";
    // From row 2, nine notches would lead to row 11, but the last is 4. Their results are left
    // unchecked: the test fixes where the wheel stops, not which notches are taken.
    for (int i = 0; i < 9; ++i)
        wheel({300, 150}, UIScrollWheelNotch);
    advance(1);
    EXPECT_EQ(picker->selectedRow(1), 4) << "stops on the last row";
}

// Holds three blank pages in a fixed order and finds them by address. A null neighbour means there
// is no page that way.
class Numbered : public UIPageViewControllerDataSource, public UIPageViewControllerDelegate {
public:
    Numbered() {
        for (int i = 0; i < 3; ++i)
            pages.push_back(std::make_shared<UIViewController>());
    }
    int index(UIViewController& page) const {
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i].get() == &page)
                return static_cast<int>(i);
        return -1;
    }
    std::shared_ptr<UIViewController> viewControllerBefore(UIPageViewController&,
                                                           UIViewController& page) override {
        const int i = index(page);
        return i > 0 ? pages[i - 1] : nullptr;
    }
    std::shared_ptr<UIViewController> viewControllerAfter(UIPageViewController&,
                                                          UIViewController& page) override {
        const int i = index(page);
        return i + 1 < int(pages.size()) ? pages[i + 1] : nullptr;
    }
    void didFinishAnimating(UIPageViewController&, bool,
                            const std::vector<std::shared_ptr<UIViewController>>&, bool completed) override {
        // Adds 1 for a completed turn and 0 for one that was not completed.
        turns += completed;
    }
    std::vector<std::shared_ptr<UIViewController>> pages;
    int turns = 0;
};

TEST_F(ScrollWheel, APageControllerTurnsWithTheWheelAndTheArrowKeysAndTellsItsDelegate) {
    auto controller = std::make_shared<UIPageViewController>();
    Numbered numbered;
    controller->dataSource = &numbered;
    controller->delegate = &numbered;
    UIViewController::setRootViewController(*window, controller);
    controller->setViewControllers({numbered.pages[0]}, UIPageViewControllerNavigationDirection::forward,
                                   false);
    window->layoutIfNeeded();
    const auto shown = [&] { return numbered.index(*controller->viewControllers().front()); };

    EXPECT_TRUE(wheel({200, 150}, UIScrollWheelNotch));
    advance(1);
    EXPECT_EQ(shown(), 1);
    EXPECT_TRUE(key(UIKeyInput::rightArrow));
    advance(1);
    EXPECT_EQ(shown(), 2);
    EXPECT_FALSE(key(UIKeyInput::rightArrow)) << "no page after the last";
    EXPECT_TRUE(key(UIKeyInput::leftArrow));
    advance(1);
    EXPECT_EQ(shown(), 1);
    // The wheel, the right arrow and the left arrow make three. Neither the first page, set
    // without animation, nor the refused press adds to the count.
    EXPECT_EQ(numbered.turns, 3);
}

} // namespace
