/*
 * Drives alerts and action sheets through a real window and checks what the user would see and
 * which handlers run. Each test presents a controller from the fixture's screen, lays the window
 * out or advances test time, then taps, sends keys, or reads frames and rendered pixels. Handlers
 * run after the closing has finished, so time has to advance between a tap and the check of its
 * effect. The table-driven tests present and close one controller per case on the same screen, so
 * a case must leave nothing presented for the next.
 */
#include "UIKitTesting.h"
#include "support/ScreenshotFolder.h"

#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UITextField.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "UIKit/Views/UILabel.h"

using namespace UIKit;

namespace {

class AlertTest : public UIKitTest {
protected:
    // The screen becomes the window's root controller here, since the tests present from it and
    // need it in the window.
    AlertTest() : screen(std::make_shared<UIViewController>()) {
        UIViewController::setRootViewController(*window, screen);
    }
    // Taps the middle of a button, converted to window coordinates because that is what the
    // window's tap takes. The index follows the order in which the actions were added, not the
    // order on screen, and at() throws when it is out of range. The button needs its final frame
    // first, so callers lay out the window or advance time before this.
    void tapButton(UIAlertController& alert, std::size_t index) {
        auto& button = *alert.actionButtons().at(index);
        window->tap(button.convertPointToView(button.bounds().center(), window.get()));
    }
    std::shared_ptr<UIViewController> screen;
};

TEST_F(AlertTest, TextFieldReturnsWhatWasTypedToTheHandlerAfterDismissal) {
    auto alert = UIAlertController::make("Rename", "Enter a new name", UIAlertControllerStyle::alert);
    alert->addTextField([](UITextField& field) { field.placeholder = "Name"; });
    std::string received;
    bool dismissedFirst = false;
    alert->addAction(UIAlertAction::make("Cancel", UIAlertActionStyle::cancel));
    // The handler holds references only, so it takes no share in the alert. The locals it refers
    // to outlive it because the test advances time before it returns.
    alert->addAction(UIAlertAction::make("Save", UIAlertActionStyle::defaultStyle, [&](UIAlertAction&) {
        received = alert->textFields()[0]->text();
        // Recorded inside the handler, since a check after the test has advanced could not tell
        // whether the closing or the handler came first.
        dismissedFirst = screen->presentedViewController() == nullptr;
    }));
    screen->present(alert, true);
    TestSupport::advance(1);
    // The field has the focus without being tapped, so a user can type as soon as the alert is up.
    ASSERT_TRUE(alert->textFields()[0]->isFirstResponder());
    alert->textFields()[0]->insertText("Master take");
    tapButton(*alert, 1);
    // The tap alone has only started the closing. The handler has not run yet, so nothing has been
    // received until time advances.
    EXPECT_EQ(received, "");
    TestSupport::advance(1);
    EXPECT_EQ(received, "Master take");
    EXPECT_TRUE(dismissedFirst);
}

TEST_F(AlertTest, APromptTakesTheDesktopsSelectAllReturnAndEscape) {
    // Control with A arrives as the command key with "a" and a control character as its text.
    const UIKeyPress selectAll{"a", "\x01", UIKeyModifierCommand};
    const UIKeyPress enter{UIKeyInput::returnKey, "\r", 0};
    const UIKeyPress escape{UIKeyInput::escape, "\x1b", 0};
    struct Case {
        const char* name;
        std::vector<UIKeyPress> keys;
        // Without a cancel action, escape still closes the prompt but runs no handler, so the
        // chosen title stays empty.
        bool withCancel;
        std::string chosen; // the action whose handler ran ("" none)
        std::string text;   // the field's text when it ran, or at the end
    };
    // The field starts as "My Song". With everything selected, "N" replaces it and "o" follows,
    // giving "No"; without the selection, "!" goes in at the end and gives "My Song!".
    const Case cases[] = {
        {"typing replaces the selection",
         {selectAll, {"N", "N", 0}, {"o", "o", 0}, enter},
         true,
         "Save",
         "No"},
        {"a backspace deletes it", {selectAll, {UIKeyInput::backspace, "\b", 0}, enter}, true, "Save", ""},
        {"without select all typing appends", {{"!", "!", 0}, enter}, true, "Save", "My Song!"},
        {"escape chooses cancel", {selectAll, {"x", "x", 0}, escape}, true, "Cancel", "x"},
        {"escape without a cancel action closes", {escape}, false, "", "My Song"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto alert = UIAlertController::make("Enter Name", "", UIAlertControllerStyle::alert);
        alert->addTextField([](UITextField& f) { f.setText("My Song"); });
        std::string chosen, text;
        // One handler serves all the actions and tells them apart by title. It reads the field at
        // the moment it runs, which shows that the typed text survives the closing. Its references
        // point at this round's locals, so the round must advance time before it ends.
        const auto record = [&](UIAlertAction& action) {
            chosen = action.title();
            text = alert->textFields()[0]->text();
        };
        alert->addAction(UIAlertAction::make("Save", UIAlertActionStyle::defaultStyle, record));
        if (c.withCancel)
            alert->addAction(UIAlertAction::make("Cancel", UIAlertActionStyle::cancel, record));
        // A second default-style action shows that return takes the first of them, "Save", when no
        // preferred action is set.
        alert->addAction(UIAlertAction::make("Keep Both", UIAlertActionStyle::defaultStyle, record));
        screen->present(alert, true);
        TestSupport::advance(1);
        for (const auto& key : c.keys)
            EXPECT_TRUE(window->sendKey(key));
        TestSupport::advance(1);
        EXPECT_FALSE(screen->presentedViewController());
        EXPECT_EQ(chosen, c.chosen);
        // When no handler ran, nothing was recorded, so the field itself is read: after a bare
        // escape it still holds "My Song".
        EXPECT_EQ(chosen.empty() ? alert->textFields()[0]->text() : text, c.text);
    }
}

TEST_F(AlertTest, ReturnChoosesThePreferredActionAndNothingWhileItIsDisabled) {
    auto alert = UIAlertController::make("Rename", "", UIAlertControllerStyle::alert);
    alert->addTextField();
    int first = 0, preferred = 0;
    alert->addAction(
        UIAlertAction::make("Other", UIAlertActionStyle::defaultStyle, [&](UIAlertAction&) { ++first; }));
    // The preferred action is added second, so return choosing it cannot be explained by its place
    // in the list.
    alert->preferredAction =
        UIAlertAction::make("Rename", UIAlertActionStyle::defaultStyle, [&](UIAlertAction&) { ++preferred; });
    alert->addAction(alert->preferredAction);
    // Disabled before the alert is shown. Return must then do nothing at all: it neither closes
    // the alert nor falls back to "Other", whose count is still zero at the end.
    alert->preferredAction->isEnabled = false;
    screen->present(alert, true);
    TestSupport::advance(1);
    window->sendKey({UIKeyInput::returnKey, "\r", 0});
    TestSupport::advance(1);
    EXPECT_TRUE(screen->presentedViewController() == alert);
    // Enabled while the alert is already on screen; the next key press has to see the change
    // without a new presentation.
    alert->preferredAction->isEnabled = true;
    window->sendKey({UIKeyInput::returnKey, "\r", 0});
    TestSupport::advance(1);
    EXPECT_EQ(preferred, 1);
    EXPECT_EQ(first, 0);
}

TEST_F(AlertTest, AnAlertClosingWhenItsScreenIsLetGoIsFreedAndRunsNoHandler) {
    std::weak_ptr<UIAlertController> weakAlert;
    bool ran = false;
    {
        auto alert = UIAlertController::make("Export failed", "", UIAlertControllerStyle::alert);
        alert->addAction(UIAlertAction::make("Close", UIAlertActionStyle::defaultStyle,
                                             [&ran](UIAlertAction&) { ran = true; }));
        screen->present(alert, false);
        // Without animation no time is advanced here, so the layout is forced to give the button a
        // frame before it is tapped.
        window->layoutIfNeeded();
        // The tap starts the closing, and the screen is let go before any time passes, so the
        // alert is caught halfway through.
        tapButton(*alert, 0);
        weakAlert = alert;
    }
    UIViewController::setRootViewController(*window, nullptr);
    // The fixture holds a share of the screen besides the window's, and both must go before the
    // screen and what it presents can be freed.
    screen.reset();
    EXPECT_TRUE(weakAlert.expired());
    // Gives any step left over from the closing the chance to run. The flag is declared outside
    // the scope, so a late handler would still find it and fail the test.
    TestSupport::advance(1);
    EXPECT_FALSE(ran);
}

// A button of the screen just under the question's panel shows at no more than 40 % of its
// brightness: it does not read as one of the question's answers. Over an overlay of work under way
// (an export's, with a "Cancel" of its own) the question hides the screen.
TEST_F(AlertTest, AQuestionDimsWhatLiesBesideItsPanelAndHidesAnOverlayOfWorkUnderWay) {
    for (const bool overOverlay : {false, true}) {
        SCOPED_TRACE(overOverlay ? "over an overlay" : "over a screen");
        // A white view stands in for the screen's content. White has a red of 1, so the red read
        // beside the panel is directly the share of brightness that is left.
        auto button = std::make_shared<UIView>(CGRect{0, 0, 390, 844});
        button->setBackgroundColor(UIColor::whiteColor());
        // The flag is the only difference between the two rounds; the view's size, colour and
        // place stay the same.
        button->isScreenOverlay = overOverlay;
        screen->view().addSubview(button);
        auto alert =
            UIAlertController::make("An export is under way", "Quit now?", UIAlertControllerStyle::alert);
        alert->addAction(UIAlertAction::make("Cancel", UIAlertActionStyle::cancel));
        alert->addAction(UIAlertAction::make("Quit", UIAlertActionStyle::destructive));
        screen->present(alert, false);
        TestSupport::advance(1);
        window->layoutIfNeeded();
        const CGRect panel = alert->panel().convertRectToView(alert->panel().bounds(), window.get());
        // At scale 1 a pixel index equals a window point, so the panel's converted frame can be
        // used to pick pixels.
        const UIImage shown = renderViewToImage(*window, 1);
        // Six points under the panel's bottom edge, where the view behind shows through. The limit
        // is 0.45 over a plain screen, a little above the 0.4 that dimmed white keeps, and 0.1
        // over an overlay.
        const UIColor beside = shown.pixelColor(int(panel.midX()), int(panel.maxY() + 6));
        EXPECT_LT(beside.red(), overOverlay ? 0.1 : 0.45) << "the screen shows through at " << beside.red();
        // Four points inside the top edge, to meet the panel's background. If the panel let the
        // view behind through, this would differ from its own background colour.
        EXPECT_NEAR(shown.pixelColor(int(panel.midX()), int(panel.minY() + 4)).red(),
                    alert->panel().backgroundColor().red(), 0.01)
            << "the panel itself is opaque";
        // The alert and the view are both removed so that the second round starts from a bare
        // screen.
        screen->dismiss(false);
        TestSupport::advance(1);
        button->removeFromSuperview();
    }
}

TEST_F(AlertTest, ActionRunsOnceAndCancelSitsLeftInATwoButtonRow) {
    auto alert = UIAlertController::make("Delete?", "", UIAlertControllerStyle::alert);
    int deletes = 0;
    alert->addAction(
        UIAlertAction::make("Delete", UIAlertActionStyle::destructive, [&](UIAlertAction&) { ++deletes; }));
    alert->addAction(UIAlertAction::make("Cancel", UIAlertActionStyle::cancel));
    screen->present(alert, false);
    window->layoutIfNeeded();
    // "Cancel" was added second and still stands left of "Delete", so the style decides the place
    // while the button index keeps the adding order.
    EXPECT_LT(alert->actionButtons()[1]->frame().origin.x, alert->actionButtons()[0]->frame().origin.x);
    tapButton(*alert, 0);
    // The second tap comes before any time has passed, while the alert is still closing, and must
    // not count as another choice.
    tapButton(*alert, 0);
    TestSupport::advance(1);
    EXPECT_EQ(deletes, 1);
}

TEST_F(AlertTest, ActionSheetAnchorsToItsSourceOnATablet) {
    window->setFrame({0, 0, 1024, 768});
    auto anchor = std::make_shared<UIView>(CGRect{800, 100, 60, 30});
    screen->view().addSubview(anchor);
    auto sheet = UIAlertController::make("", "", UIAlertControllerStyle::actionSheet);
    sheet->addAction(UIAlertAction::make("Share", UIAlertActionStyle::defaultStyle));
    sheet->addAction(UIAlertAction::make("Cancel", UIAlertActionStyle::cancel));
    sheet->popoverPresentationController().sourceView = anchor;
    screen->present(sheet, false);
    window->layoutIfNeeded();
    const CGRect panel = sheet->panel().frame();
    // The anchor spans y from 100 to 130, so the sheet has to start at or under its lower edge and
    // stay close to it.
    EXPECT_GE(panel.origin.y, 130);
    EXPECT_LT(panel.origin.y, 200);
    // The anchor's middle is 800 + 30 = 830. The panel keeps 16 points from the window's right
    // edge, so its middle may not pass 1008 less half its width: with a width of 320 that is 848,
    // and 830 stands.
    EXPECT_NEAR(panel.midX(), std::min<CGFloat>(830, 1024 - 16 - panel.width() / 2), 1);
}

TEST_F(AlertTest, ActionSheetAnchorsAtAPointOfItsSourceOnATablet) {
    // A point (a rectangle without width or height) anchors the sheet as firmly as a rectangle; a
    // sheet that may point from no side is centred on its anchor.
    window->setFrame({0, 0, 1024, 768});
    enum class Placement { below, above, centred };
    struct Case {
        CGRect sourceRect;
        UIPopoverArrowDirection arrows;
        CGFloat midX; // where the panel's middle lands (clamped inside the window)
        Placement placement;
    };
    // The panel is 320 wide, so its middle stays between 16 + 160 = 176 and 1024 - 16 - 160 = 848.
    // The second anchor's middle, 1012, is pulled back to 848, and the third's, -32, is pushed up
    // to 176. At y 700 only 68 points remain underneath, so that sheet goes above although just
    // the up arrow is permitted.
    const Case cases[] = {
        {{500, 200, 0, 0}, UIPopoverArrowDirection::any, 500, Placement::below},
        {{1000, 40, 24, 0}, UIPopoverArrowDirection::any, 1024 - 16 - 160, Placement::below},
        {{-44, 0, 24, 0}, UIPopoverArrowDirection::any, 16 + 160, Placement::below},
        {{300, 700, 0, 0}, UIPopoverArrowDirection::up, 300, Placement::above},
        {{512, 384, 0, 0}, UIPopoverArrowDirection::none, 512, Placement::centred},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceRect.origin.x);
        auto sheet = UIAlertController::make("", "", UIAlertControllerStyle::actionSheet);
        sheet->addAction(UIAlertAction::make("Export as MOV", UIAlertActionStyle::defaultStyle));
        sheet->addAction(UIAlertAction::make("Cancel", UIAlertActionStyle::cancel));
        // The source rectangle is given in the coordinates of this view, the screen's own, and the
        // expected positions are compared with it directly.
        sheet->popoverPresentationController().sourceView = screen->viewPointer();
        sheet->popoverPresentationController().sourceRect = c.sourceRect;
        sheet->popoverPresentationController().permittedArrowDirections = c.arrows;
        screen->present(sheet, false);
        window->layoutIfNeeded();
        const CGRect panel = sheet->panel().frame();
        EXPECT_NEAR(panel.midX(), c.midX, 1);
        switch (c.placement) {
        case Placement::below:
            // Eight points separate the sheet from its anchor: an anchor at y 200 puts the panel's
            // top at 208, and one at 700 puts the bottom of a sheet above it at 692.
            EXPECT_NEAR(panel.minY(), c.sourceRect.maxY() + 8, 1);
            break;
        case Placement::above:
            EXPECT_NEAR(panel.maxY(), c.sourceRect.minY() - 8, 1);
            break;
        case Placement::centred:
            // With no arrow allowed there is no gap to keep, so the panel's middle falls on the
            // anchor's, at 384.
            EXPECT_NEAR(panel.midY(), c.sourceRect.midY(), 1);
            break;
        }
        screen->dismiss(false);
    }
}

TEST_F(AlertTest, ActionSheetsDimTheScreenBehindThemAsAlertsDo) {
    struct Case {
        const char* name;
        UIAlertControllerStyle style;
        CGSize window;
        bool anchored;
    };
    // The window's size and the anchor decide the form a sheet takes: the small window shows it
    // from the bottom, the large one beside its anchor. The dimming must be the same in all three.
    const Case cases[] = {
        {"alert", UIAlertControllerStyle::alert, {1024, 768}, false},
        {"sheet from the bottom", UIAlertControllerStyle::actionSheet, {400, 300}, false},
        {"sheet beside its anchor", UIAlertControllerStyle::actionSheet, {1024, 768}, true},
    };
    screen->view().setBackgroundColor(UIColor::whiteColor());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->setFrame({{0, 0}, c.window});
        auto panel = UIAlertController::make("Export", "", c.style);
        panel->addAction(UIAlertAction::make("Export as WAV", UIAlertActionStyle::defaultStyle));
        panel->addAction(UIAlertAction::make("Cancel", UIAlertActionStyle::cancel));
        if (c.anchored) {
            panel->popoverPresentationController().sourceView = screen->viewPointer();
            panel->popoverPresentationController().sourceRect = CGRect{512, 384, 0, 0};
        }
        screen->present(panel, true);
        TestSupport::advance(1);
        const auto image = renderViewToImage(*window, 1);
        // The corner pixel lies away from the panel in each case. The screen is white, so a grey
        // of 0.4 means that 40 % of its brightness is left.
        EXPECT_TRUE(near(image.pixelColor(4, 4), 0.4, 0.4, 0.4)) << "the window behind is dimmed";
        screen->dismiss(false);
    }
}

TEST_F(AlertTest, AnActionsImageShowsOnItsButtonInItsOwnColours) {
    auto sheet = UIAlertController::make("", "Select Audio", UIAlertControllerStyle::actionSheet);
    auto files = UIAlertAction::make("From Files", UIAlertActionStyle::defaultStyle);
    const UIImage red = UIGraphicsImageRenderer(CGSize{20, 20}).image([](CGContext& context) {
        context.setFillColor(UIColor::redColor());
        context.fill({0, 0, 20, 20});
    });
    // Template mode would normally let the button tint the picture. Setting it here makes the
    // later check meaningful, since the button has to turn it back to its original colours.
    files->image = red.withRenderingMode(UIImageRenderingMode::alwaysTemplate);
    sheet->addAction(files);
    sheet->addAction(UIAlertAction::make("Cancel", UIAlertActionStyle::cancel));
    screen->present(sheet, false);
    window->layoutIfNeeded();
    const auto shown = sheet->actionButtons()[0]->currentImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.renderingMode(), UIImageRenderingMode::alwaysOriginal) << "not tinted";
    // An action without an image leaves its button without one; the picture does not spread to its
    // neighbours.
    EXPECT_TRUE(sheet->actionButtons()[1]->currentImage().isNull());
}

TEST_F(AlertTest, PresentedAlertDrawsAsAModalPanelOverTheScreen) {
    screen->view().setBackgroundColor(UIColor::systemBlueColor());
    auto label = std::make_shared<UILabel>(CGRect{20, 20, 360, 30});
    label->setText("Main screen");
    label->setTextColor(UIColor::whiteColor());
    screen->view().addSubview(label);
    auto alert = UIAlertController::make("Export finished", "Your master was saved to Documents.",
                                         UIAlertControllerStyle::alert);
    alert->addTextField([](UITextField& f) { f.setText("My Song"); });
    alert->addAction(UIAlertAction::make("Cancel", UIAlertActionStyle::cancel));
    alert->addAction(UIAlertAction::make("OK", UIAlertActionStyle::defaultStyle));
    screen->present(alert, true);
    TestSupport::advance(1);

    // The picture on disk is drawn at scale 2 for people to look at, while the checks use a
    // separate rendering at scale 1, where points and pixels agree.
    const auto path = TestSupport::screenshotFolder() / "alert-over-screen.png";
    ASSERT_TRUE(renderToPNG(*window, path, 2));
    const auto image = renderViewToImage(*window, 1);
    const CGRect panel = alert->panel().frame();
    // Dimmed screen around the panel, the light panel itself in the middle.
    const auto outside = image.pixelColor(5, 290);
    // Four points in from the panel's left edge, which keeps clear of the text and the field and
    // meets plain background.
    const auto inside = image.pixelColor(int(panel.origin.x + 4), int(panel.midY()));
    EXPECT_LT(outside.blue(), 0.75);
    EXPECT_TRUE(near(inside, 0.97, 0.97, 0.97));
    EXPECT_NEAR(panel.midX(), 200, 1);
}

} // namespace
