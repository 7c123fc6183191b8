/*
 * Drives a paged screen with a parallax background inside a window and checks page offsets,
 * background offsets, fades, log lines and the frequency prompt. The fixture lays the screen out
 * once at 400 × 300, so page n starts at offset 400n. Settling, fades and presentations are
 * stepped with advance(), and a check reads the state as of the last step. The prompt tests open a
 * prompt for the fixture's editor, answer it through alert() and apply(), and read from `updates`
 * what the editor reported.
 */
#include "MasteringFrontEnd/CustomEffect/FrequencyPrompt.h"

#include "MasteringFrontEnd/CustomEffect/OVCustomEffectView.h"

#include "Foundation/Log.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controls/UITextField.h"
#include "UIKit/Events/UILongPressGestureRecognizer.h"
#include "UIKit/Events/UITapGestureRecognizer.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"

#include "PagedScreen.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace UIKit;
using namespace OVBasePackage;
using namespace VelmoraPro;
using TestSupport::advance;

namespace {

// Five pages over a background twice as wide as the view, counting the times the paging settles.
class CountingPagedScreen : public PagedScreen {
public:
    CountingPagedScreen() : PagedScreen(5, 2) {}
    // Replaces the inherited callback with a counter, so that a test can tell one settling from
    // several.
    void scrollViewDidEndDecelerating(UIScrollView&) override { ++settled; }
    int settled = 0;
};

class ParallaxTest : public ::testing::Test {
protected:
    // The members, the editor among them, are initialised before this body runs, so the log starts
    // with what the first layout writes.
    ParallaxTest()
        : window(std::make_shared<UIWindow>(CGRect{0, 0, 400, 300})),
          screen(std::make_shared<CountingPagedScreen>()) {
        Foundation::setLogSink([this](std::string_view line) { log.emplace_back(line); });
        UIViewController::setRootViewController(*window, screen);
        window->layoutIfNeeded();
    }
    // The sink captures `this`, so it is taken out before the log it writes to is destroyed.
    ~ParallaxTest() override { Foundation::setLogSink(nullptr); }

    UIScrollView& pages() { return *screen->mainScrollView; }
    CGFloat backgroundOffset() { return screen->bgScrollView->contentOffset().x; }

    std::shared_ptr<UIAlertController> alert() {
        return std::dynamic_pointer_cast<UIAlertController>(screen->presentedViewController());
    }
    // Types `text` into the prompt in front and taps "Apply".
    void apply(const std::string& text) {
        // A failed ASSERT in here leaves only this helper; the calling test carries on with its
        // own checks.
        auto prompt = alert();
        ASSERT_TRUE(prompt);
        ASSERT_EQ(prompt->title, "Enter preferred frequency");
        prompt->textFields().front()->setText(text);
        // "Apply" is the first action. The second that follows gives the prompt time to go and a
        // refusal, if there is one, time to come up.
        prompt->choose(prompt->actions().front());
        advance(1);
    }

    // Declared first so that it is constructed before the window, the screen and the editor, and
    // destroyed after them.
    TestSupport::TestRuntime runtime;
    std::vector<std::string> log;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<CountingPagedScreen> screen;
    // The six-band editor, band 3 spanning 500 to 5000 Hz; `updates` records what it reports.
    std::shared_ptr<OVCustomEffectView> makeEditor() {
        auto v = PinnedBaseView::create<OVCustomEffectView>();
        for (int band = 0; band < 6; ++band)
            v->set(1000, band == 3 ? 500 : 20, band == 3 ? 5000 : 20000, 0.8f, 0, true, band);
        // Set once the bands are filled in, so that `updates` holds nothing from the setup.
        v->frequencyChangedHandler = [this](float frequency, int band) {
            updates.emplace_back(frequency, band);
        };
        return v;
    }
    // Has to stay above `editor`: members are built in declaration order, and the handler set by
    // makeEditor() appends to this vector.
    std::vector<std::pair<float, int>> updates;
    std::shared_ptr<OVCustomEffectView> editor = makeEditor();
};

TEST_F(ParallaxTest, LoadingTurnsOnPagingWithoutIndicators) {
    EXPECT_TRUE(pages().isPagingEnabled);
    EXPECT_FALSE(pages().showsHorizontalScrollIndicator);
    EXPECT_FALSE(pages().showsVerticalScrollIndicator);
    EXPECT_EQ(pages().delegate, screen.get());
}

TEST_F(ParallaxTest, BackgroundRunsFromOneMarginInToOneMarginShortOfItsEnd) {
    // View 400 wide: margin 80; the background can travel 800 - 400 - 2 × 80 = 240 between the margins.
    const struct {
        int page;
        CGFloat background;
    } cases[] = {{0, 80}, {2, 80 + 120}, {4, 800 - 400 - 80}};
    // The pages scroll from 0 to 4 × 400 = 1600. Page 2 lies at 800, half of that, so the
    // background has covered half of its 240 and stands at 200; page 4 puts it at 320. The offset
    // of 500 further down gives 80 + 75 = 155.
    for (const auto& c : cases) {
        pages().setContentOffset({400.0 * c.page, 0});
        EXPECT_DOUBLE_EQ(backgroundOffset(), c.background) << "page " << c.page;
    }
    pages().setContentOffset({500, 0}); // between pages the background moves in proportion
    EXPECT_DOUBLE_EQ(backgroundOffset(), 80 + 240 * 500.0 / 1600);
}

// Ten moves of 25 to the left, the first spent on starting the drag, leave the pages at 225. That
// is nearer to 400 than to 0, and letting go settles them on page 1. With 400 of 1600 scrolled,
// the background ends at 80 + 60 = 140.
TEST_F(ParallaxTest, DraggingPagesToTheNextCard) {
    window->sendTouch(UITouchPhase::began, {300, 150});
    for (int i = 1; i <= 10; ++i) {
        advance(0.02);
        window->sendTouch(UITouchPhase::moved, {300.0 - 25 * i, 150});
        // A layout pass while the finger is down leaves the pages under it.
        screen->view().setNeedsLayout();
        window->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(pages().contentOffset().x, 25.0 * (i - 1))
            << i; // the first move only starts the drag
    }
    window->sendTouch(UITouchPhase::ended, {50, 150});
    // Nor does one while the pages settle.
    advance(0.05);
    screen->view().setNeedsLayout();
    window->layoutIfNeeded();
    // The finger left the pages at 225, so a larger offset here shows that the layout pass did not
    // pull them back.
    EXPECT_GT(pages().contentOffset().x, 225);
    advance(2);
    EXPECT_DOUBLE_EQ(pages().contentOffset().x, 400);
    EXPECT_EQ(screen->settled, 1);
    EXPECT_EQ(screen->currentPage(), 1);
    EXPECT_DOUBLE_EQ(backgroundOffset(), 80 + 240 / 4.0);
}

TEST_F(ParallaxTest, ALayoutChangeKeepsTheCardInView) {
    pages().setContentOffset({400.0 * 3, 0});
    // Each width starts from the offset the previous one left, so page 3 has to survive three
    // resizes in a row. At 600 the margin is 120 and the travel 600 - 240 = 360; three quarters of
    // it puts the background at 120 + 270 = 390. The clock is not advanced, so the offsets must be
    // right as soon as the layout returns, even at 250 × 300, where the window becomes taller than
    // wide.
    for (CGFloat width : {600.0, 250.0, 1024.0}) {
        window->setFrame({0, 0, width, 300});
        window->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(pages().contentOffset().x, width * 3) << "width " << width;
        EXPECT_DOUBLE_EQ(backgroundOffset(), 0.2 * width + 0.75 * (width - 0.4 * width)) << "width " << width;
    }
}

TEST_F(ParallaxTest, PageIsTheNearestWholePage) {
    const struct {
        CGFloat offset;
        long page;
    } cases[] = {{0, 0}, {199, 0}, {200, 1}, {599, 1}, {600, 2}, {1600, 4}};
    // The page changes halfway: 199 / 400 is just under 0.5 and stays on page 0, while exactly 200
    // already counts as page 1.
    for (const auto& c : cases) {
        pages().setContentOffset({c.offset, 0});
        EXPECT_EQ(screen->currentPage(), c.page) << "offset " << c.offset;
    }
}

TEST_F(ParallaxTest, NothingToPageThroughLeavesTheBackgroundAtTheMargin) {
    // Content as wide as the view leaves a scroll range of 0, by which no proportion can be taken.
    // The size is set without a layout pass afterwards, since PagedScreen would put back five
    // pages.
    pages().setContentSize({400, 300});
    pages().setContentOffset({10, 0});
    EXPECT_DOUBLE_EQ(backgroundOffset(), 80);
}

TEST_F(ParallaxTest, RotationFadesThePagesAndBringsBackTheSameCard) {
    pages().setContentOffset({800, 0});
    // The card has to be noted before the size changes: 800 / 400 is page 2, which belongs at 2 ×
    // 300 = 600 after the turn. Worked out from the stray offset of 123 it would be page 0.
    screen->willRotate(0.4);
    advance(0.2);
    EXPECT_DOUBLE_EQ(pages().alpha(), 0);
    // The turn changes the size; the card comes back at its place in the new size.
    window->setFrame({0, 0, 300, 400});
    window->layoutIfNeeded();
    pages().setContentOffset({123, 0}); // where a turn may leave the offset
    advance(0.2);
    EXPECT_DOUBLE_EQ(pages().contentOffset().x, 600);
    advance(0.2);
    EXPECT_DOUBLE_EQ(pages().alpha(), 1);
}

TEST_F(ParallaxTest, TurningTheWindowToPortraitIsARotation) {
    pages().setContentOffset({400.0 * 4, 0});
    // A resize that keeps the window wider than tall must not start the fade; the next one, to 300
    // × 500, must.
    window->setFrame({0, 0, 390, 290}); // still landscape
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(pages().alpha(), 1);
    window->setFrame({0, 0, 300, 500});
    window->layoutIfNeeded();
    advance(ParallaxViewController::rotationDuration / 2);
    EXPECT_DOUBLE_EQ(pages().alpha(), 0);
    advance(ParallaxViewController::rotationDuration);
    EXPECT_DOUBLE_EQ(pages().alpha(), 1);
    EXPECT_DOUBLE_EQ(pages().contentOffset().x, 300.0 * 4);
}

TEST_F(ParallaxTest, HooksLogWhatChanged) {
    screen->customQChanged(0.8f, 2);
    screen->customFrequencyChanged(500, 0);
    screen->customGainChanged(-3.5f, 5);
    screen->customEnabledChanged(false, 4);
    // The screen's first layout began with its constraint pass.
    const std::vector<std::string> expected{"Updating view constraints", "New Q: 0.8 for 2",
                                            "New frequency: 500.0 for 0", "New gain: -3.5 for 5",
                                            "New enabled: false for 4"};
    // The whole log is compared, so an extra line from any of the hooks would fail here as well.
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(screen->becomeFirstResponder());
    EXPECT_EQ(log.back(), "Became first responder");
    UILongPressGestureRecognizer press;
    UITapGestureRecognizer tap;
    EXPECT_TRUE(screen->shouldBeRequiredToFailBy(press, tap));
    // The line names the class of the second recogniser passed, the tap, and not that of the long
    // press.
    EXPECT_EQ(log.back(), "Gesture recognizer should be required to fail by UITapGestureRecognizer");
}

TEST_F(ParallaxTest, PromptShowsTheFrequencyInHertz) {
    // The prompt shows whole hertz, rounded to the nearest: 2499.6 becomes 2500.
    screen->showFrequencyInput(2499.6f, 500, 5000, 3, editor);
    auto prompt = alert();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->message(), "");
    ASSERT_EQ(prompt->textFields().size(), 1u);
    auto& field = *prompt->textFields().front();
    EXPECT_EQ(field.text(), "2500");
    EXPECT_EQ(field.keyboardType, UIKeyboardType::numberPad);
    EXPECT_EQ(field.rightViewMode(), UITextFieldViewMode::always);
    auto unit = std::dynamic_pointer_cast<UILabel>(field.rightView());
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->text(), "Hz");
    EXPECT_EQ(unit->bounds().size, (CGSize{60, 30}));
    ASSERT_EQ(prompt->actions().size(), 2u);
    EXPECT_EQ(prompt->actions()[0]->title(), "Apply");
    EXPECT_EQ(prompt->actions()[1]->title(), "Cancel");
    EXPECT_EQ(prompt->actions()[1]->style(), UIAlertActionStyle::cancel);

    prompt->choose(prompt->actions()[1]);
    advance(1);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_TRUE(updates.empty());
}

TEST_F(ParallaxTest, FrequenciesAtTheBoundsReachTheEditor) {
    // Both bounds are inclusive. setText() puts the text in directly, so a fraction gets through
    // although the number pad takes digits only.
    for (const char* text : {"500", "5000", "1234.5"}) {
        screen->showFrequencyInput(1000, 500, 5000, 3, editor);
        advance(1);
        apply(text);
    }
    const std::vector<std::pair<float, int>> expected{{500, 3}, {5000, 3}, {1234.5f, 3}};
    EXPECT_EQ(updates, expected);
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(ParallaxTest, RefusedFrequencyTellsTheRangeAndCloseReopensThePromptAsFirstOpened) {
    // The limits are 499.6 and 5000.4, shown rounded as 500 and 5000 in the message, so 499 and
    // 5001 fall just outside. The other texts are not numbers as a whole, count as 0 and are
    // refused for being below the range.
    for (const char* text : {"499", "5001", "", " 500", "500 Hz", "nan"}) {
        screen->showFrequencyInput(2500, 499.6f, 5000.4f, 3, editor);
        advance(1);
        apply(text);
        auto refusal = alert();
        ASSERT_TRUE(refusal) << "'" << text << "'";
        EXPECT_EQ(refusal->title, "");
        EXPECT_EQ(refusal->message(),
                  "The frequency you entered is not within the range of this slider (500 - 5000 Hz).");
        ASSERT_EQ(refusal->actions().size(), 1u);
        EXPECT_EQ(refusal->actions()[0]->title(), "Close");
        refusal->choose(refusal->actions()[0]);
        advance(1);
        auto again = alert();
        ASSERT_TRUE(again) << "'" << text << "'";
        EXPECT_EQ(again->title, "Enter preferred frequency");
        // The prompt comes back with the frequency it was first opened for, not with the refused
        // text.
        EXPECT_EQ(again->textFields().front()->text(), "2500");
        again->choose(again->actions()[1]);
        advance(1);
    }
    EXPECT_TRUE(updates.empty());
}

TEST_F(ParallaxTest, EmptyTextCountsAsZeroWhichARangeFromZeroAccepts) {
    screen->showFrequencyInput(50, 0, 1000, 0, editor);
    advance(1);
    // The empty text becomes 0, which lies within 0 to 1000, so no refusal follows.
    apply("");
    EXPECT_FALSE(screen->presentedViewController());
    // The editor keeps the band within its strip's own range (from 20 Hz).
    const std::vector<std::pair<float, int>> expected{{20, 0}};
    EXPECT_EQ(updates, expected);
}

TEST_F(ParallaxTest, PromptOfAScreenThatIsGoneDoesNothing) {
    screen->showFrequencyInput(1000, 500, 5000, 1, editor);
    advance(1);
    auto prompt = alert();
    ASSERT_TRUE(prompt);
    // 700 is within the range and the editor is still alive, so it is the missing screen alone
    // that keeps the value from being applied.
    prompt->textFields().front()->setText("700");
    UIViewController::setRootViewController(*window, std::make_shared<UIViewController>());
    screen.reset();
    // The action is run directly, as the screen that presented the prompt has been replaced; the
    // local `prompt` keeps the alert itself alive.
    prompt->actions().front()->run();
    EXPECT_TRUE(updates.empty());
}

// The prompt holds the editor it was opened for weakly: an editor taken away while the prompt is
// up is let go at once, and a value applied or refused afterwards reaches nothing.
TEST_F(ParallaxTest, PromptOfAnEditorThatIsGoneKeepsNothingAliveAndDoesNothing) {
    // 700 is in range and takes the applying path; 12000 is above 5000 and takes the refusing one.
    for (const char* text : {"700", "12000"}) {
        screen->showFrequencyInput(1000, 500, 5000, 3, editor);
        advance(1);
        auto prompt = alert();
        ASSERT_TRUE(prompt);
        prompt->textFields().front()->setText(text);
        const std::weak_ptr<OVCustomEffectView> watched = editor;
        editor.reset();
        EXPECT_TRUE(watched.expired()) << "the prompt for '" << text << "' kept its editor alive";
        prompt->choose(prompt->actions().front());
        advance(1);
        if (auto refusal = alert()) { // out of range: the refusal, whose "Close" reopens the prompt
            refusal->choose(refusal->actions().front());
            advance(1);
            ASSERT_TRUE(alert());
            // The reopened prompt holds the opening value of 1000 again, which is in range, so
            // this "Apply" tries the accepting path without an editor too.
            alert()->choose(alert()->actions().front());
            advance(1);
        }
        EXPECT_TRUE(updates.empty()) << text;
        if (auto left = alert())
            left->choose(left->actions().back());
        advance(1);
        // The next round needs a living editor to open its prompt for.
        editor = makeEditor();
    }
}

// Text that is not a plain decimal number from its first character to its last gives 0. That
// covers surrounding spaces, a trailing unit, letters O in place of zeros, hexadecimal, "nan" and
// "inf", and 1e99, which is beyond the range of a float. One leading sign is accepted, two are
// not.
TEST(TypedFrequency, WholeTextMustBeANumber) {
    const struct {
        const char* text;
        float value;
    } cases[] = {{"500", 500}, {"0.5", 0.5f}, {"-20", -20}, {"+500", 500}, {"1e3", 1000},
                 {"", 0},      {" 500", 0},   {"500 ", 0},  {"5OO", 0},    {"nan", 0},
                 {"inf", 0},   {"0x1F4", 0},  {"12abc", 0}, {"1e99", 0},   {"+-5", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(typedFrequency(c.text), c.value) << "'" << c.text << "'";
}

TEST(NumberPadField, TakesDigitsOnly) {
    TestSupport::TestRuntime runtime;
    auto field = std::make_shared<UITextField>();
    field->keyboardType = UIKeyboardType::numberPad;
    // insertText() filters by the keyboard type, so the letter, the point and the space are
    // dropped and the remaining digits join up.
    field->insertText("1a2.5 ");
    EXPECT_EQ(field->text(), "125");
}

} // namespace
