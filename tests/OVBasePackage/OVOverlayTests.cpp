/*
 * Drives the loading and completion overlays and the simple alert on a small window under a
 * simulated clock. A test asks for an overlay on a screen, advances time by hand, and then finds
 * the overlay's parts by their tags to read texts, visibility, frames and the opacity shown at
 * that moment. Loading and completion share one set of views, so much of the checking concerns
 * what one request leaves behind for the next: texts, timers, running fades and the cancel action.
 * Fades take 0.3 s, and the odd-looking time steps are chosen to land just before or just after
 * their ends.
 */
#include "OVBasePackage/UI/Overlays/OVAlert.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"

#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controllers/UINavigationController.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Views/UIActivityIndicatorView.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"
#include "support/ScreenshotFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace UIKit;
using namespace OVBasePackage;
using TestSupport::advance;

namespace {

// Keeps no pointers to overlay parts: they are looked up by tag at each use, so a null result
// means the overlay has been removed, and no pointer is left over from an earlier one.
class OVOverlayTest : public ::testing::Test {
protected:
    // The expected frames follow from this size: a box 220 wide in a window 390 wide starts at x =
    // (390 - 220) / 2 = 85.
    OVOverlayTest()
        : window(std::make_shared<UIWindow>(CGRect{0, 0, 390, 700})),
          screen(std::make_shared<UIViewController>()) {
        UIViewController::setRootViewController(*window, screen);
        window->layoutIfNeeded();
    }

    // The place where the overlay lands for a screen without a navigation controller. The
    // navigation test has to search elsewhere and does not use it.
    UIView& host() { return screen->view(); }
    UIView* box() { return host().viewWithTag(OVOverlayTag::box); }
    UIView* dim() { return host().viewWithTag(OVOverlayTag::dim); }
    // For parts that must be there: a view with this tag and of this class has to exist, as the
    // result is a reference. A test that expects absence uses box() or dim() and compares with
    // null.
    template <typename View> View& element(int tag) {
        auto* view = dynamic_cast<View*>(host().viewWithTag(tag));
        EXPECT_NE(view, nullptr) << "tag " << tag;
        return *view;
    }
    UILabel& label(int tag) { return element<UILabel>(tag); }
    // Reads the opacity as drawn at the current clock time. The layer's own value may already be
    // the final one while the fade is still running. The view must not be null.
    static double shownAlpha(const UIView* view) { return view->layer().presented<double>("opacity"); }
    // Whether the box shows the spinner state (true) or the checkmark state (false), checked as a whole.
    void expectLoadingState(bool loading) {
        // The percentage is left out, because its visibility in the loading state depends on what
        // the caller asked for.
        EXPECT_EQ(element<UIActivityIndicatorView>(OVOverlayTag::spinner).isHidden(), !loading);
        EXPECT_EQ(element<UIActivityIndicatorView>(OVOverlayTag::spinner).isAnimating(), loading);
        EXPECT_EQ(label(OVOverlayTag::message).isHidden(), !loading);
        EXPECT_EQ(element<UIImageView>(OVOverlayTag::checkmark).isHidden(), loading);
        EXPECT_EQ(label(OVOverlayTag::completionText).isHidden(), loading);
        EXPECT_EQ(label(OVOverlayTag::completionSubText).isHidden(), loading);
    }
    static std::filesystem::path screenshot(const std::string& name) {
        return TestSupport::screenshotFolder() / name;
    }
    // A dark mastering screen behind the overlay, so the screenshots show it in place.
    void furnishDarkScreen() {
        host().setBackgroundColor(UIColor::hex(0x0E1726));
        auto title = std::make_shared<UILabel>(CGRect{20, 60, 350, 30});
        title->setText("Velmora Pro");
        title->setFont(UIFont::boldSystemFont(24));
        title->setTextColor(UIColor::whiteColor());
        host().addSubview(title);
        auto file = std::make_shared<UILabel>(CGRect{20, 94, 350, 20});
        file->setText("Live at the Harbour – take 3.wav");
        file->setFont(UIFont::systemFont(14));
        file->setTextColor(UIColor::white(1, 0.6));
        host().addSubview(file);
        for (int card = 0; card < 3; ++card) {
            // Cards start at x = 20, 140 and 260, so the last ends at 370 and leaves the same
            // margin of 20 on the right.
            auto view = std::make_shared<UIView>(CGRect{20.0 + card * 120, 150, 110, 150});
            view->setBackgroundColor(UIColor::hex(card == 1 ? 0x327BF6 : 0x1D2A40));
            view->layer().setCornerRadius(10);
            host().addSubview(view);
        }
        auto wave = std::make_shared<UIView>(CGRect{20, 340, 350, 90});
        wave->setBackgroundColor(UIColor::hex(0x16223A));
        wave->layer().setCornerRadius(6);
        host().addSubview(wave);
        for (int bar = 0; bar < 44; ++bar) {
            // Heights range from 10 to at most 70, and each bar is centred on y = 385, the middle
            // of the panel behind it, so none sticks out of its 90 points. The last bar ends at 28
            // + 43 * 7.8 + 4 = 367.4, inside the panel's edge at 370.
            const double height = 10 + 60 * std::abs(std::sin(bar * 0.45) * std::cos(bar * 0.13));
            auto line = std::make_shared<UIView>(CGRect{28.0 + bar * 7.8, 385 - height / 2, 4, height});
            line->setBackgroundColor(UIColor::hex(0x5B9BFF));
            host().addSubview(line);
        }
        auto play = std::make_shared<UIButton>();
        play->setFrame({155, 470, 80, 80});
        play->setBackgroundColor(UIColor::hex(0x327BF6));
        // Half of the 80 point side, which makes the button a circle.
        play->layer().setCornerRadius(40);
        play->setTitle("Play");
        play->setTitleColor(UIColor::whiteColor());
        host().addSubview(play);
        auto exportButton = std::make_shared<UIButton>();
        exportButton->setFrame({20, 600, 350, 48});
        exportButton->setBackgroundColor(UIColor::hex(0x1D2A40));
        exportButton->layer().setCornerRadius(8);
        exportButton->setTitle("Export");
        exportButton->setTitleColor(UIColor::whiteColor());
        host().addSubview(exportButton);
    }

    // Declared first so that it is there before the window and screen are built and goes after
    // them.
    TestSupport::TestRuntime runtime;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> screen;
};

TEST_F(OVOverlayTest, LoadingOverlayIsBuiltOnceAndFadesInOverTheScreen) {
    ov_showLoadingOverlay(*screen, "Rendering", true);
    ASSERT_NE(box(), nullptr);
    ASSERT_NE(dim(), nullptr);
    // The dim view, the box and the cancel button are the host's last subviews; the box holds its
    // six parts in order.
    const auto& top = host().subviews();
    // Fatal, because the indices below count back from the end and would wrap around with fewer
    // than three views.
    ASSERT_GE(top.size(), 3u);
    EXPECT_EQ(top[top.size() - 3].get(), dim());
    EXPECT_EQ(top[top.size() - 2].get(), box());
    // The button belongs to the overlay's views although this request passed no cancel action.
    EXPECT_EQ(top.back().get(), host().viewWithTag(OVOverlayTag::cancel));
    std::vector<int> tags;
    for (const auto& part : box()->subviews())
        tags.push_back(part->tag);
    // Subviews are listed from back to front, and 1005 stands between 1002 and 1003, so the order
    // of the tags is not the order of the views.
    EXPECT_EQ(tags, (std::vector<int>{1000, 1001, 1002, 1005, 1003, 1004}));
    expectLoadingState(true);
    EXPECT_EQ(label(OVOverlayTag::message).text(), "Rendering");
    EXPECT_EQ(label(OVOverlayTag::percentage).text(), "(0%)");
    EXPECT_FALSE(label(OVOverlayTag::percentage).isHidden());

    advance(0.15);
    // Halfway through the 0.3 s fade the opacity must have left 0 and not reached 1; the wide
    // limits leave the shape of the curve open. After 0.35 s it must be exactly 1.
    EXPECT_GT(shownAlpha(box()), 0.1);
    EXPECT_LT(shownAlpha(box()), 0.9);
    advance(0.2);
    EXPECT_DOUBLE_EQ(shownAlpha(box()), 1);
    EXPECT_DOUBLE_EQ(shownAlpha(dim()), 1);

    window->layoutIfNeeded();
    // Centred across the window, while its middle at y = 250 + 70 = 320 lies 30 above the window's
    // middle at 350.
    EXPECT_EQ(box()->frame(), (CGRect{85, 250, 220, 140}));
    EXPECT_EQ(dim()->frame(), host().bounds());

    // A second show reuses the same views and keeps the last percentage.
    ov_updateLoadingOverlayProgress(*screen, 0.42);
    UIView* first = box();
    ov_showLoadingOverlay(*screen, "Converting", true);
    EXPECT_EQ(box(), first);
    EXPECT_EQ(label(OVOverlayTag::message).text(), "Converting");
    // Showing again replaces the message but not the percentage, so a new piece of work displays
    // the old figure until its first progress update.
    EXPECT_EQ(label(OVOverlayTag::percentage).text(), "(42%)");
}

TEST_F(OVOverlayTest, ProgressIsShownToTheNearestWholePercentWithoutClamping) {
    ov_showLoadingOverlay(*screen, "Exporting", true);
    // Values past the end are shown as they come, so 1.5 reads 150%. An exact half goes to the
    // even neighbour, as with printf: 0.125 is 12.5 percent and reads 12%.
    const std::pair<double, const char*> cases[] = {{0.5, "(50%)"},    {1.0, "(100%)"}, {0.004, "(0%)"},
                                                    {0.996, "(100%)"}, {1.5, "(150%)"}, {0.125, "(12%)"}};
    for (const auto& [fraction, text] : cases) {
        ov_updateLoadingOverlayProgress(*screen, fraction);
        EXPECT_EQ(label(OVOverlayTag::percentage).text(), text) << fraction;
    }
}

TEST_F(OVOverlayTest, HiddenPercentageTakesUpdatesButStaysHidden) {
    // The last argument decides whether the percentage can be seen. Progress updates write its
    // text and leave its visibility alone.
    ov_showLoadingOverlay(*screen, "Importing", false);
    ov_updateLoadingOverlayProgress(*screen, 0.5);
    ov_updateLoadingOverlay(*screen, "Almost there");
    EXPECT_EQ(label(OVOverlayTag::percentage).text(), "(50%)");
    EXPECT_TRUE(label(OVOverlayTag::percentage).isHidden());
    EXPECT_EQ(label(OVOverlayTag::message).text(), "Almost there");
}

TEST_F(OVOverlayTest, WithoutAnOverlayUpdatesAndHidesDoNothing) {
    // A foreign view holding a reserved tag is not taken for the percentage label.
    auto stranger = std::make_shared<UIView>();
    // A plain view, not a label. A progress update that went by the tag alone would treat it as
    // one, so the class has to be checked as well.
    stranger->tag = OVOverlayTag::percentage;
    host().addSubview(stranger);
    // Counted with the stranger included, so the test notices both an overlay being added and the
    // stranger being removed by a hide.
    const auto before = host().subviews().size();
    ov_updateLoadingOverlay(*screen, "nobody");
    ov_updateLoadingOverlayProgress(*screen, 0.5);
    ov_hideLoadingOverlay(*screen, true);
    ov_hideLoadingOverlay(*screen, false);
    advance(1);
    EXPECT_EQ(host().subviews().size(), before);
    EXPECT_EQ(box(), nullptr);
}

TEST_F(OVOverlayTest, HideRemovesAtOnceOrAfterTheFade) {
    ov_showLoadingOverlay(*screen, "Working", true);
    advance(0.3);
    // Without animation the views are gone when the call returns; the clock is not moved before
    // the check.
    ov_hideLoadingOverlay(*screen, false);
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(dim(), nullptr);

    ov_showLoadingOverlay(*screen, "Working", true);
    advance(0.3);
    ov_hideLoadingOverlay(*screen, true);
    ov_hideLoadingOverlay(*screen, true); // still finds the fading views; harmless
    // At 0.15 s the fade is under way and the box still in place; at 0.35 s it is over and the
    // views are removed. The second call above must not disturb this.
    advance(0.15);
    ASSERT_NE(box(), nullptr);
    EXPECT_LT(shownAlpha(box()), 0.9);
    advance(0.2);
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(dim(), nullptr);
}

TEST_F(OVOverlayTest, CompletionAfterLoadingSwapsTheBoxAndRemovesItselfAfterItsDelay) {
    ov_showLoadingOverlay(*screen, "Exporting", true);
    advance(0.3);
    // The two-second delay starts when the contents have been switched, not with this call.
    ov_showCompletionOverlay(*screen, "Export Failed", "Please try again", 2);
    // The box alone fades out; the spinner stays until it has.
    advance(0.15);
    EXPECT_LT(shownAlpha(box()), 0.9);
    EXPECT_DOUBLE_EQ(shownAlpha(dim()), 1);
    expectLoadingState(true);
    // Brings the time since the request to 0.31 s, just past the fade-out, when the contents
    // change over. The box then fades in again and is fully visible by 0.61 s.
    advance(0.16);
    expectLoadingState(false);
    // Was visible while loading, and must not remain beside the completion's texts.
    EXPECT_TRUE(label(OVOverlayTag::percentage).isHidden());
    EXPECT_EQ(label(OVOverlayTag::completionText).text(), "Export Failed");
    EXPECT_EQ(label(OVOverlayTag::completionSubText).text(), "Please try again");
    advance(0.3);
    EXPECT_DOUBLE_EQ(shownAlpha(box()), 1);
    EXPECT_DOUBLE_EQ(shownAlpha(dim()), 1);
    // The delay counts from the switch: 0.3 s fade-out, 2 s shown, 0.3 s fade-out again.
    advance(1.65);
    // Counted from the completion request, this is 2.26 s, before the delay ends at 0.3 + 2 = 2.3.
    // The next check at 2.56 s falls into the last fade, and the one at 2.66 s lies past its end
    // at 2.6.
    ASSERT_NE(box(), nullptr);
    advance(0.3);
    EXPECT_NE(box(), nullptr);
    advance(0.1);
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(dim(), nullptr);
}

// The completion covers what is under it, and a click anywhere on it takes it away before its
// time; a click while work runs leaves the overlay.
TEST_F(OVOverlayTest, ACompletionIsOpaqueAndTheNextClickTakesItAway) {
    // The first point is the centre of the box, the second lies outside it on the dimmed area;
    // both must behave alike.
    const CGPoint boxMiddle{195, 320}, corner{20, 20};
    for (const CGPoint click : {boxMiddle, corner}) {
        SCOPED_TRACE(click.y);
        // A loading overlay, also one reused after a completion.
        ov_showCompletionOverlay(*screen, "Your File is Saved!", "", 3);
        // Follows the completion at once and reuses its views, so the reaction to a click that the
        // completion had set up must be gone again.
        ov_showLoadingOverlay(*screen, "Exporting", true);
        advance(0.3);
        window->tap(click);
        // Longer than a fade, so a removal wrongly started by the click would have finished by
        // now.
        advance(0.5);
        ASSERT_NE(box(), nullptr);
        ov_showCompletionOverlay(*screen, "Your File is Saved!", "Final Mix.wav in Music", 3);
        // Enough for the fade-out, the switch and the fade-in, 0.6 s together, so the click meets
        // the completion in its final state.
        advance(0.7);
        // The alpha of the background colour is meant here, not the opacity of the layer: the fade
        // may be complete while the colour itself still lets the screen through.
        EXPECT_DOUBLE_EQ(box()->backgroundColor().alpha(), 1);
        window->tap(click);
        // One fade and a little more. The completion's own delay is 3 s, so its disappearance now
        // can come from the click alone.
        advance(0.31);
        EXPECT_EQ(box(), nullptr);
        EXPECT_EQ(dim(), nullptr);
    }
}

TEST_F(OVOverlayTest, CompletionWithoutOverlayFadesInAtOnce) {
    ov_showCompletionOverlay(*screen, "Your File was Shared!", "", 1);
    // There is no spinner to fade out first, so the contents are already those of a completion
    // before the clock has moved.
    expectLoadingState(false);
    advance(0.3);
    EXPECT_DOUBLE_EQ(shownAlpha(box()), 1);
    const auto& checkmark = element<UIImageView>(OVOverlayTag::checkmark);
    EXPECT_FALSE(checkmark.image().isNull());
    window->layoutIfNeeded();
    const UIView& spinner = element<UIActivityIndicatorView>(OVOverlayTag::spinner);
    // Checkmark and spinner share a vertical centre, so the symbol does not jump when one replaces
    // the other.
    EXPECT_DOUBLE_EQ(checkmark.frame().midY(), spinner.frame().midY());
    EXPECT_EQ(checkmark.frame().size, checkmark.image().size());
    // The two lines stack below the checkmark, each as tall as its text.
    const UILabel& text = label(OVOverlayTag::completionText);
    const UILabel& subText = label(OVOverlayTag::completionSubText);
    // Each line starts 10 points below what stands above it, so a taller first line pushes the
    // second one down.
    EXPECT_DOUBLE_EQ(text.frame().minY(), checkmark.frame().maxY() + 10);
    EXPECT_DOUBLE_EQ(text.frame().size.height, text.intrinsicContentSize().height);
    EXPECT_GT(text.frame().size.height, 0);
    EXPECT_DOUBLE_EQ(subText.frame().minY(), text.frame().maxY() + 10);
    // Makes 1.4 s in total. With no preceding fade-out, the overlay is due to go at 1 s of delay
    // plus 0.3 s of fade.
    advance(1.1);
    EXPECT_EQ(box(), nullptr);
}

// A completion's timer and a fade-out's end belong to the request that started them: an overlay
// shown afterwards (the next export's loading overlay, say) stays up.
TEST_F(OVOverlayTest, StaleHidesLeaveALaterOverlayStanding) {
    // earlier starts something that will end later, and gap is how long it runs before the new
    // loading overlay is shown.
    struct Case {
        const char* name;
        std::function<void(UIViewController&)> earlier;
        double gap;
    };
    // The gaps hit different stages. A completion with a delay of 1 s is due to leave at 1.3 s,
    // and 0.6 s falls while it stands. With a delay of 0.5 s its last fade runs from 0.8 to 1.1 s,
    // and 0.95 s falls into that. At 0.1 s a hide, or the fade before the switch to the checkmark,
    // is still running.
    const Case cases[] = {
        {"completion timer", [](UIViewController& c) { ov_showCompletionOverlay(c, "Saved", "", 1); }, 0.6},
        {"completion fading out", [](UIViewController& c) { ov_showCompletionOverlay(c, "Saved", "", 0.5); },
         0.95},
        {"animated hide", [](UIViewController& c) { ov_hideLoadingOverlay(c, true); }, 0.1},
        {"switch to checkmark", [](UIViewController& c) { ov_showCompletionOverlay(c, "Saved", "", 0.5); },
         0.1},
    };
    for (const auto& [name, earlier, gap] : cases) {
        SCOPED_TRACE(name);
        ov_showLoadingOverlay(*screen, "First", false);
        advance(0.3);
        earlier(*screen);
        advance(gap);
        ov_showLoadingOverlay(*screen, "Exporting", true);
        // Outlasts whatever the earlier request left pending, so a stale timer or fade would have
        // done its work by now.
        advance(3);
        EXPECT_NE(box(), nullptr);
        // Moves on to the next case instead of ending the test, since the checks below need a box.
        if (!box())
            continue;
        EXPECT_DOUBLE_EQ(shownAlpha(box()), 1);
        EXPECT_DOUBLE_EQ(shownAlpha(dim()), 1);
        expectLoadingState(true);
        EXPECT_EQ(label(OVOverlayTag::message).text(), "Exporting");
        // Removed at once so that the next case starts without an overlay and its own request
        // builds a new one.
        ov_hideLoadingOverlay(*screen, false);
    }
}

TEST_F(OVOverlayTest, InsideANavigationControllerTheOverlayCoversTheBar) {
    auto inner = std::make_shared<UIViewController>();
    auto navigation = std::make_shared<UINavigationController>(inner);
    // Takes the place of the fixture's screen, so the helpers that search there are of no use; the
    // local box is looked up in the navigation controller's view.
    UIViewController::setRootViewController(*window, navigation);
    window->layoutIfNeeded();
    ov_showLoadingOverlay(*inner, "Sharing", false);
    UIView* box = navigation->view().viewWithTag(OVOverlayTag::box);
    ASSERT_NE(box, nullptr);
    // The request names the inner screen, but the box is placed in the navigation controller's
    // view, because a view inside the inner screen could not cover the bar.
    EXPECT_EQ(box->superview(), &navigation->view());
    EXPECT_EQ(inner->view().viewWithTag(OVOverlayTag::box), nullptr);
    window->layoutIfNeeded();
    EXPECT_EQ(navigation->view().viewWithTag(OVOverlayTag::dim)->frame(), navigation->view().bounds());
    // Hiding through the same inner screen must find the overlay where showing had put it.
    ov_hideLoadingOverlay(*inner, false);
    EXPECT_EQ(navigation->view().viewWithTag(OVOverlayTag::box), nullptr);
}

// A screen that closes on Escape, as the import or export screens do.
class EscapableScreen : public UIViewController {
public:
    // Counts the Escape presses that reached the screen, that is, those the overlay did not take
    // for itself.
    int escapes = 0;
    bool accessibilityPerformEscape() override {
        ++escapes;
        // Reports the press as handled, so it goes no further.
        return true;
    }
};

TEST_F(OVOverlayTest, CancelUnderTheBoxRunsOnceOnAClickOrOnEscapeBeforeTheScreensOwnEscape) {
    auto escapable = std::make_shared<EscapableScreen>();
    UIViewController::setRootViewController(*window, escapable);
    window->layoutIfNeeded();
    UIView& host = escapable->view();
    // Looked up at each use, because the button is removed together with the box and made again in
    // the next round.
    const auto cancelButton = [&] { return dynamic_cast<UIButton*>(host.viewWithTag(OVOverlayTag::cancel)); };
    const UIKeyPress escape{UIKeyInput::escape, "", UIKeyModifierNone};
    int cancels = 0;
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "a click");
        cancels = 0;
        escapable->escapes = 0;
        // The action counts through a reference, so cancels has to outlive the overlay; it is
        // declared outside the loop and the overlay is taken down at the end of each round.
        ov_showLoadingOverlay(*escapable, "Exporting", true, [&] { ++cancels; });
        advance(0.3);
        window->layoutIfNeeded();
        ASSERT_NE(cancelButton(), nullptr);
        EXPECT_FALSE(cancelButton()->isHidden());
        EXPECT_EQ(cancelButton()->currentTitle(), "Cancel");
        // The box ends at y = 250 + 140 = 390, and 10 further down gives 400.
        EXPECT_EQ(cancelButton()->frame(), (CGRect{85, 400, 220, 36})) << "10 pt under the box, as wide";
        if (byEscape)
            EXPECT_TRUE(window->sendKey(escape));
        else
            window->tap(cancelButton()->frame().center());
        // Checked without moving the clock: the action runs during the click or key press itself.
        EXPECT_EQ(cancels, 1);
        EXPECT_EQ(escapable->escapes, 0) << "the screen behind the overlay stays";
        EXPECT_TRUE(cancelButton()->isHidden());
        EXPECT_NE(host.viewWithTag(OVOverlayTag::box), nullptr) << "the caller takes the overlay down";
        // Once taken, neither a click nor a second press runs it again: the press is the screen's.
        window->tap(cancelButton()->frame().center());
        window->sendKey(escape);
        EXPECT_EQ(cancels, 1);
        // The press after the action has been used up goes to the screen, in both rounds.
        EXPECT_EQ(escapable->escapes, 1);
        ov_hideLoadingOverlay(*escapable, false);
        EXPECT_EQ(cancelButton(), nullptr) << "removed with the box";
    }

    // Work that cannot be stopped, and a completion, show no button; Escape is the screen's.
    escapable->escapes = 0;
    ov_showLoadingOverlay(*escapable, "Exporting", true, [&] { ++cancels; });
    // A show without an action replaces the one given just before, so the button is hidden and the
    // earlier action can no longer run.
    ov_showLoadingOverlay(*escapable, "Importing", false);
    EXPECT_TRUE(cancelButton()->isHidden());
    ov_showLoadingOverlay(*escapable, "Exporting", true, [&] { ++cancels; });
    // The completion likewise drops the action of the loading overlay it takes over from.
    ov_showCompletionOverlay(*escapable, "Export Failed", "", 2);
    advance(0.6);
    EXPECT_TRUE(cancelButton()->isHidden());
    window->sendKey(escape);
    // Still the 1 from the last round of the loop: neither of the two actions given since then has
    // run.
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(escapable->escapes, 1);
}

TEST_F(OVOverlayTest, AlertHasOneCloseButtonAndFailureAsItsDefaultTitle) {
    // With neither title nor message given, the title becomes "Failure" and the message reads as
    // empty.
    ov_createAlertView(*screen, std::nullopt);
    auto alert = std::dynamic_pointer_cast<UIAlertController>(screen->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title, "Failure");
    EXPECT_EQ(alert->message(), "");
    EXPECT_EQ(alert->preferredStyle(), UIAlertControllerStyle::alert);
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "Close");
    EXPECT_EQ(alert->actions()[0]->style(), UIAlertActionStyle::defaultStyle);
    // Choosing the action closes the alert, and the second passed afterwards lets the dismissal
    // finish before another is presented on the same screen.
    alert->choose(alert->actions()[0]);
    advance(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    ov_createAlertView(*screen, "Import", std::string("The file could not be read."));
    alert = std::dynamic_pointer_cast<UIAlertController>(screen->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title, "Import");
    EXPECT_EQ(alert->message(), "The file could not be read.");
}

TEST_F(OVOverlayTest, Screenshots) {
    furnishDarkScreen();
    ov_showLoadingOverlay(*screen, "Exporting MP3…", true, [] {});
    ov_updateLoadingOverlayProgress(*screen, 0.64);
    advance(0.3);
    EXPECT_TRUE(renderToPNG(*window, screenshot("overlay-loading.png"), 2));
    ov_showCompletionOverlay(*screen, "Export Complete", "Saved in Documents", 3);
    // Past the fade-out, the switch and the fade-in, so the picture shows the finished completion.
    advance(0.6);
    EXPECT_TRUE(renderToPNG(*window, screenshot("overlay-completion.png"), 2));
}

} // namespace

// The box grows with the lines it shows: a long second line (a file's name and its folder) wraps
// and is shown whole, and a short one keeps the box at its own size.
TEST_F(OVOverlayTest, TheBoxHoldsEveryLineItShowsWhole) {
    // A height of 140 is the box's own size; grows says whether the second line needs more than
    // that.
    const struct {
        std::string subText;
        bool grows;
    } cases[] = {
        {"Song.wav in Music", false},
        {"Episode_Velmora (3).mp3 in Episodes", true},
        {"A very long recording of the harbour session, take three (12).wav in Recordings of the summer",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subText);
        ov_showCompletionOverlay(*screen, "Your File is Saved!", c.subText, 2);
        advance(0.3);
        // The label's height and the box around it are settled by layout, so measuring earlier
        // would give old frames.
        window->layoutIfNeeded();
        ASSERT_NE(box(), nullptr);
        const UILabel& last = label(OVOverlayTag::completionSubText);
        // The last line must end at least 10 points above the lower edge of the box, in the box's
        // own coordinates.
        EXPECT_LE(last.frame().origin.y + last.frame().size.height, box()->bounds().size.height - 10);
        // Compared in both directions: a long text must enlarge the box, and a short one must not.
        EXPECT_EQ(box()->bounds().size.height > 140, c.grows);
        // Taken down at once, so the next text is measured in a new overlay and not in one already
        // enlarged.
        ov_hideLoadingOverlay(*screen, false);
    }
}
