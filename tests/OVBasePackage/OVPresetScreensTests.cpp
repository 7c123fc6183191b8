/*
 * Drives the load and save preset screens through a window with taps, swipes and keys, and checks
 * the outcome in the preset files, the table rows and the values the screens hand back. A test
 * saves presets to disc first, then presents the screen over a host controller, acts on it and
 * answers the alerts it raises. The presenting callbacks record what they receive and dismiss the
 * screen themselves. Presentations and dismissals need time to pass, so advance() has to run
 * between an action that starts one and the step that depends on its end.
 */
#include "OVBasePackage/Presets/OVLoadPresetCell.h"
#include "OVBasePackage/Presets/OVLoadPresetViewController.h"
#include "OVBasePackage/Presets/OVPresetPresentation.h"
#include "OVBasePackage/Presets/OVSavePresetViewController.h"

#include "Foundation/JSON.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UITextField.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"
#include "support/ScratchFolder.h"
#include "support/ScreenshotFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

using TestSupport::advance;
using namespace UIKit;
using namespace OVBasePackage;
namespace fs = std::filesystem;

namespace {

// Writes a six-band preset to disc so that a screen presented afterwards can list it. The object
// returned is the one that was saved, not a copy read back, so tests can hold what a screen
// delivers against it and use its fileUrl to look at the file.
OVPresetStruct::Ref savedPreset(const std::string& name, double lowGain) {
    auto preset = std::make_shared<OVPresetStruct>();
    preset->name = name;
    const double frequencies[] = {60, 230, 910, 3600, 8000, 14000};
    for (int band = 0; band < 6; ++band) {
        OVPreset b;
        b.frequency = frequencies[band];
        b.q = 0.9;
        // The gain goes to the 60 Hz band alone: savedPreset("Bass", 4) has the gains 4, 0, 0, 0,
        // 0, 0. That is what makes the bands of two presets differ.
        b.gain = band == 0 ? lowGain : 0;
        preset->filterSet.push_back(b);
    }
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and would not
    // compile in a function that returns one.
    EXPECT_TRUE(preset->saveToDisc());
    return preset;
}

// Reads the name from the file itself, so a rename that changed just the object in memory would
// not pass.
std::string nameInFile(const Foundation::URL& url) {
    std::ifstream in(url.path());
    return Foundation::JSON::parse(in)["name"].get<std::string>();
}

// Holds the window, the host controller that presents the screens, and the record of what the load
// screen handed back. The helpers below find rows and alerts afresh at each call, since renames,
// deletes and follow-up alerts replace what was there before.
class PresetScreensTest : public testing::Test {
protected:
    // Puts the host on the window and lays it out before a test presents something over it.
    void SetUp() override {
        host->loadViewIfNeeded();
        host->view().setBackgroundColor(UIColor::hex(0x101216));
        UIViewController::setRootViewController(*window, host);
        window->layoutIfNeeded();
    }

    // Presents the load screen and lets its transition finish.
    std::shared_ptr<OVLoadPresetViewController> presentLoad() {
        advance(1); // an earlier screen's dismissal ends first
        // A cancelled screen calls this too, with a null preset, which is recorded like a choice.
        // The dismissal belongs here because the load screen leaves closing to whoever presented
        // it.
        ov_presentLoadPreset(*host, [this](OVPresetStruct::Ref preset) {
            chosen.push_back(preset);
            host->dismiss(true);
        });
        advance(1);
        window->layoutIfNeeded();
        // Gives null when something else, or nothing, is presented, so callers assert on the
        // result before using it.
        return std::dynamic_pointer_cast<OVLoadPresetViewController>(host->presentedViewController());
    }

    // Reads the titles from the cells rather than from the options behind them, so it tests what
    // is on display. A row without a cell still adds an entry, which keeps the index in the result
    // equal to the row number.
    std::vector<std::string> rowTitles(const OVLoadPresetViewController& screen) {
        window->layoutIfNeeded();
        std::vector<std::string> titles;
        for (int row = 0; row < screen.tblView->numberOfRows(0); ++row) {
            auto* cell = dynamic_cast<OVLoadPresetCell*>(screen.tblView->cellForRow({0, row}));
            titles.push_back(cell ? cell->titleLabel->text() : "<no cell>");
        }
        return titles;
    }

    // Null both when nothing is presented and when the presented controller is not an alert, so it
    // also serves to check that no alert is up. The preset screen presents its own alerts, so
    // tests pass that screen here, not the host.
    static std::shared_ptr<UIAlertController> alertOf(UIViewController& screen) {
        return std::dynamic_pointer_cast<UIAlertController>(screen.presentedViewController());
    }
    // Chooses the action titled `title` of what `screen` presents and lets the dismissal run.
    static void choose(UIViewController& screen, const std::string& title) {
        auto alert = alertOf(screen);
        // A fatal assertion ends this helper but not the test that called it; the caller goes on
        // with its next line.
        ASSERT_TRUE(alert);
        for (const auto& action : alert->actions())
            if (action->title() == title) {
                alert->choose(action);
                // The second also lets a follow-up alert come up, such as the refusal of an empty
                // name, so the caller can look for it straight away.
                advance(1);
                // Leaves the loop at once, so the list of actions is not walked further after the
                // choice has run, and FAIL is reached only when no title matched.
                return;
            }
        FAIL() << "no action " << title;
    }
    // Runs the swipe action `title` of `row`.
    static void swipe(OVLoadPresetViewController& screen, int row, const std::string& title) {
        screen.tblView->showSwipeActions({0, row});
        advance(0.5);
        for (const auto& button : screen.tblView->swipeActionButtons())
            if (button->currentTitle() == title) {
                // Fires the button's actions directly, without a touch in the window; tapCentre is
                // the helper that goes through a touch.
                button->sendActions(UIControlEventTouchUpInside);
                advance(1);
                return;
            }
        FAIL() << "no swipe action " << title;
    }
    // The tap is given in window coordinates, so the view's own centre is converted first. No time
    // passes here: where the tap starts a presentation, the caller has to advance before looking
    // for it.
    void tapCentre(UIView& view) {
        window->tap(view.convertPointToView(view.bounds().center(), window.get()));
    }
    // The row showing the preset named `name`.
    OVLoadPresetCell& rowOf(OVLoadPresetViewController& screen, const std::string& name) {
        // Lays out first so that the cells match the current data. With two rows of the same name
        // the upper one is returned. Look the row up again after a rename or delete instead of
        // keeping the reference, because the table may give the cell to another row.
        window->layoutIfNeeded();
        for (int row = 0; row < screen.tblView->numberOfRows(0); ++row)
            if (auto* cell = dynamic_cast<OVLoadPresetCell*>(screen.tblView->cellForRow({0, row}));
                cell && cell->titleLabel->text() == name)
                return *cell;
        // A reference has to be returned, so a missing row cannot be reported with FAIL; the
        // exception makes the test fail instead.
        throw std::runtime_error("no row " + name);
    }
    // Presses `key` as the keyboard does, and lets what it starts run.
    void press(const std::string& key, const std::string& characters = "") {
        window->sendKey({key, characters, UIKeyModifierNone});
        advance(1);
        window->layoutIfNeeded();
    }
    // Sends one key event per byte, so it suits plain ASCII; a character of several bytes would be
    // split. The text goes to whatever has the keyboard at that moment.
    void type(const std::string& text) {
        for (const char c : text)
            window->sendKey({std::string(1, c), std::string(1, c), UIKeyModifierNone});
    }
    // Turns the selected row into a preset name through the screen's options, which relies on
    // options and rows sharing one order. No selection gives nullopt, and a selection beyond the
    // end of the options throws from at().
    std::optional<std::string> highlighted(OVLoadPresetViewController& screen) {
        const auto row = screen.tblView->indexPathForSelectedRow();
        if (!row)
            return std::nullopt;
        return screen.options.at(static_cast<size_t>(row->row))->name;
    }

    // Members are built in this order and destroyed in reverse, so the runtime and the scratch
    // folder exist before the window and host and outlive them.
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect{0, 0, 420, 640});
    std::shared_ptr<UIViewController> host = std::make_shared<UIViewController>();
    // One entry for each call of the load callback, with null standing for a cancel. The size
    // tells how often the screen answered, the entry what it answered.
    std::vector<OVPresetStruct::Ref> chosen;
};

TEST_F(PresetScreensTest, TheLoadScreenListsThePresetsAndHandsTheChosenOneBack) {
    const auto warm = savedPreset("Warm Vocal", 3);
    const auto bass = savedPreset("Bass", 4);
    const auto air = savedPreset("Podcast Air", -2);
    auto screen = presentLoad();
    ASSERT_TRUE(screen);
    // With this style the host stays visible behind the screen.
    EXPECT_EQ(screen->modalPresentationStyle, UIModalPresentationStyle::overCurrentContext);
    EXPECT_EQ(screen->modalTransitionStyle, UIModalTransitionStyle::crossDissolve);
    EXPECT_EQ(screen->cancelButton->currentTitle(), "Cancel");
    EXPECT_TRUE(screen->emptyLabel->isHidden());

    auto titles = rowTitles(*screen);
    // The list comes in the folder's order, which is not fixed, so the titles are sorted before
    // they are compared.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"Bass", "Podcast Air", "Warm Vocal"}));

    EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "load-preset.png", 2));

    // A tap on a row hands that preset back with its bands; the row does not stay selected.
    const auto rowOfBass = std::find_if(screen->options.begin(), screen->options.end(),
                                        [](const auto& p) { return p->name == "Bass"; }) -
                           screen->options.begin();
    // The options and the rows share one order, so the position found in the options is the row to
    // tap.
    tapCentre(*screen->tblView->cellForRow({0, static_cast<int>(rowOfBass)}));
    ASSERT_EQ(chosen.size(), 1u);
    ASSERT_TRUE(chosen[0]);
    EXPECT_EQ(chosen[0]->name, "Bass");
    // Compared with the preset as it was built, so the six bands have to survive the way into the
    // file and back.
    EXPECT_EQ(chosen[0]->filterSet, bass->filterSet);
    EXPECT_EQ(chosen[0]->fileUrl->path(), bass->fileUrl->path());
    EXPECT_FALSE(screen->tblView->indexPathForSelectedRow());
    // The choice was delivered before this; the second is for the dismissal that the callback
    // started.
    advance(1);
    EXPECT_FALSE(host->presentedViewController()) << "the caller dismissed it";
}

TEST_F(PresetScreensTest, CancellingTheLoadScreenDeliversNoPreset) {
    auto screen = presentLoad();
    ASSERT_TRUE(screen);
    // This test saves no preset, so the list is empty and the label that says so must show.
    EXPECT_EQ(screen->tblView->numberOfRows(0), 0);
    EXPECT_FALSE(screen->emptyLabel->isHidden());
    tapCentre(*screen->cancelButton);
    // Cancelling still calls back, with null, because the caller has to learn that it should
    // dismiss the screen.
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_FALSE(chosen[0]);

    screen = presentLoad();
    ASSERT_TRUE(screen);
    window->tap({10, 10}); // the dimmed backdrop around the card
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_FALSE(chosen[1]);
}

TEST_F(PresetScreensTest, DeletingAsksFirstAndRemovesOnlyAfterYes) {
    const auto bass = savedPreset("Bass", 4);
    auto screen = presentLoad();
    ASSERT_TRUE(screen);
    screen->tblView->showSwipeActions({0, 0});
    ASSERT_EQ(screen->tblView->swipeActionButtons().size(), 2u);
    EXPECT_EQ(screen->tblView->swipeActionButtons()[0]->currentTitle(), "Delete");
    EXPECT_EQ(screen->tblView->swipeActionButtons()[1]->currentTitle(), "Rename");
    const UIColor renameColour = screen->tblView->swipeActionButtons()[1]->backgroundColor();
    EXPECT_EQ(renameColour.red(), UIColor::systemOrangeColor().red());
    EXPECT_EQ(renameColour.green(), UIColor::systemOrangeColor().green());
    // Closes the row that was opened just to inspect its buttons, so the swipe below starts from a
    // closed one.
    screen->tblView->hideSwipeActions();

    swipe(*screen, 0, "Delete");
    auto sheet = alertOf(*screen);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->preferredStyle(), UIAlertControllerStyle::actionSheet);
    EXPECT_EQ(sheet->message(), "Are you sure you want to delete this preset:: 'Bass'?");
    ASSERT_EQ(sheet->actions().size(), 2u);
    EXPECT_EQ(sheet->actions()[0]->title(), "Yes, Delete now");
    EXPECT_EQ(sheet->actions()[0]->style(), UIAlertActionStyle::destructive);
    EXPECT_EQ(sheet->actions()[1]->style(), UIAlertActionStyle::cancel);

    choose(*screen, "Cancel");
    EXPECT_TRUE(fs::exists(bass->fileUrl->path()));
    EXPECT_EQ(rowTitles(*screen), std::vector<std::string>{"Bass"});
    // Backing out of the question also closes the swiped row.
    EXPECT_FALSE(screen->tblView->swipedRow());

    swipe(*screen, 0, "Delete");
    choose(*screen, "Yes, Delete now");
    EXPECT_FALSE(fs::exists(bass->fileUrl->path()));
    EXPECT_EQ(screen->tblView->numberOfRows(0), 0);
    // No alert follows the deletion, so no failure was reported.
    EXPECT_FALSE(alertOf(*screen));
    EXPECT_TRUE(chosen.empty()) << "the screen stays open";
}

TEST_F(PresetScreensTest, RenamingRewritesTheSameFileAndAnEmptyNameAsksAgain) {
    const auto bass = savedPreset("Bass", 4);
    auto screen = presentLoad();
    ASSERT_TRUE(screen);

    swipe(*screen, 0, "Rename");
    auto alert = alertOf(*screen);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Enter Name");
    ASSERT_EQ(alert->textFields().size(), 1u);
    EXPECT_EQ(alert->textFields()[0]->text(), "Bass");
    EXPECT_EQ(alert->textFields()[0]->placeholder, "Enter Name");

    // An empty name is refused; "Close" brings the rename alert back with the old name.
    alert->textFields()[0]->setText("");
    choose(*screen, "Save");
    // The alert is fetched again because `alert` still points at the one that "Save" dismissed.
    ASSERT_TRUE(alertOf(*screen));
    EXPECT_EQ(alertOf(*screen)->title, "Ensure name is not empty");
    choose(*screen, "Close");
    ASSERT_TRUE(alertOf(*screen));
    EXPECT_EQ(alertOf(*screen)->title, "Enter Name");
    EXPECT_EQ(alertOf(*screen)->textFields()[0]->text(), "Bass");
    // The refused name must not have reached the file.
    EXPECT_EQ(nameInFile(*bass->fileUrl), "Bass");

    // A name that differs only by blanks is a new name, written into the preset's own file.
    alertOf(*screen)->textFields()[0]->setText(" Bass ");
    choose(*screen, "Save");
    EXPECT_FALSE(alertOf(*screen));
    EXPECT_EQ(nameInFile(*bass->fileUrl), " Bass ");
    // One entry in the folder shows that the rename wrote into the existing file and did not leave
    // a second one beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(bass->fileUrl->deletingLastPathComponent().path()), {}),
              1);
    EXPECT_EQ(rowTitles(*screen), std::vector<std::string>{" Bass "});
}

TEST_F(PresetScreensTest, AFileOperationThatFailsIsShownNotSwallowed) {
    const auto bass = savedPreset("Bass", 4);
    auto screen = presentLoad();
    ASSERT_TRUE(screen);
    // Something the screen cannot replace or remove now stands where the preset was.
    fs::remove(bass->fileUrl->path());
    // The preset's path becomes a directory with another one inside. A plain file cannot be moved
    // over that, and a remove that is not recursive fails on it.
    fs::create_directories(fs::path(bass->fileUrl->path()) / "inside");

    // The screen read its list before the file was swapped, so the row is still there to swipe.
    swipe(*screen, 0, "Rename");
    alertOf(*screen)->textFields()[0]->setText("Sub Bass");
    choose(*screen, "Save");
    ASSERT_TRUE(alertOf(*screen));
    EXPECT_EQ(alertOf(*screen)->title, "Failed to Save");
    const std::string renamed = "The preset could not be renamed: ";
    // rfind with start 0 can match at index 0 and nowhere else, which makes this a test for the
    // prefix.
    EXPECT_EQ(alertOf(*screen)->message().rfind(renamed, 0), 0u) << alertOf(*screen)->message();
    // The wording of the cause is left open; more than ten characters must follow the prefix.
    EXPECT_GT(alertOf(*screen)->message().size(), renamed.size() + 10) << "it says why";
    EXPECT_EQ(screen->options.size(), 0u) << "the reloaded list shows the folder as it is";
    choose(*screen, "Close");

    // The failed rename reloaded the list and emptied it, so the row is put back by hand to try a
    // delete on the same path. Setting the options does not touch the table, hence the reload and
    // layout.
    screen->options = {bass};
    screen->tblView->reloadData();
    window->layoutIfNeeded();
    swipe(*screen, 0, "Delete");
    choose(*screen, "Yes, Delete now");
    ASSERT_TRUE(alertOf(*screen));
    EXPECT_EQ(alertOf(*screen)->title, "Failed to Delete");
    EXPECT_EQ(alertOf(*screen)->message(),
              "The preset could not be deleted: Something other than a preset file stands in its place: " +
                  bass->fileUrl->path());
    // The inner directory must survive, which shows that the delete did not clear the path
    // recursively.
    EXPECT_TRUE(fs::is_directory(fs::path(bass->fileUrl->path()) / "inside"));
}

TEST_F(PresetScreensTest, EachRowsButtonsRenameAndDeleteItsPresetWithClicks) {
    const auto bass = savedPreset("Bass", 4);
    const auto treble = savedPreset("Treble", -3);
    auto screen = presentLoad();
    ASSERT_TRUE(screen);
    EXPECT_EQ(rowOf(*screen, "Bass").renameButton->currentTitle(), "Rename");
    EXPECT_EQ(rowOf(*screen, "Bass").deleteButton->currentTitle(), "Delete");
    EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "load-preset-rows.png", 2));

    tapCentre(*rowOf(*screen, "Treble").renameButton);
    // tapCentre lets no time pass, so the alert gets its second here.
    advance(1);
    ASSERT_TRUE(alertOf(*screen));
    EXPECT_EQ(alertOf(*screen)->textFields()[0]->text(), "Treble");
    alertOf(*screen)->textFields()[0]->setText("Air");
    choose(*screen, "Save");
    // The file is found through the URL from the first save: the name inside changes, the path
    // does not.
    EXPECT_EQ(nameInFile(*treble->fileUrl), "Air");

    tapCentre(*rowOf(*screen, "Bass").deleteButton);
    advance(1);
    ASSERT_TRUE(alertOf(*screen));
    EXPECT_EQ(alertOf(*screen)->message(), OVLoadPresetViewController::deleteMessage("Bass"));
    choose(*screen, "Yes, Delete now");
    EXPECT_FALSE(fs::exists(bass->fileUrl->path()));
    // The renamed preset is the one left over, so the click deleted the preset of its own row.
    EXPECT_EQ(rowTitles(*screen), std::vector<std::string>{"Air"});
    EXPECT_TRUE(chosen.empty()) << "a click on a row's button does not choose the row";
}

TEST_F(PresetScreensTest, TheKeysMoveTheHighlightAndRenameDeleteOrChooseThePresetThere) {
    savedPreset("Bass", 4);
    savedPreset("Mids", 1);
    savedPreset("Treble", -3);
    auto screen = presentLoad();
    ASSERT_TRUE(screen);
    // Expected names are taken by position from this list, since the order of the three presets is
    // not known beforehand.
    const auto names = rowTitles(*screen); // the folder's order
    ASSERT_EQ(names.size(), 3u);
    EXPECT_FALSE(highlighted(*screen));
    // With nothing highlighted, the first Down goes to row 0.
    press(UIKeyInput::downArrow);
    EXPECT_EQ(highlighted(*screen), names[0]);
    press(UIKeyInput::downArrow);
    press(UIKeyInput::downArrow);
    // The fourth Down on three rows: the highlight has gone 0, 1, 2 and must now stay at 2.
    press(UIKeyInput::downArrow);
    EXPECT_EQ(highlighted(*screen), names[2]) << "the highlight stops at the last row";
    press(UIKeyInput::upArrow);
    EXPECT_EQ(highlighted(*screen), names[1]);

    // F2 renames the highlighted preset: the name typed replaces the old one, Return saves it.
    press(UIKeyInput::f2);
    ASSERT_TRUE(alertOf(*screen));
    EXPECT_EQ(alertOf(*screen)->textFields()[0]->text(), names[1]);
    type("Presence");
    press(UIKeyInput::returnKey);
    EXPECT_FALSE(alertOf(*screen));
    // The preset keeps row 1 under its new name, so the highlight can be checked at the same
    // place.
    EXPECT_EQ(rowTitles(*screen)[1], "Presence");
    EXPECT_EQ(highlighted(*screen), "Presence") << "the keys go on where they were";

    // Delete asks first; Escape keeps the preset, and the keys still work the list after it.
    press(UIKeyInput::deleteKey);
    ASSERT_TRUE(alertOf(*screen));
    EXPECT_EQ(alertOf(*screen)->message(), OVLoadPresetViewController::deleteMessage("Presence"));
    press(UIKeyInput::escape);
    EXPECT_FALSE(alertOf(*screen));
    EXPECT_EQ(screen->options.size(), 3u);
    press(UIKeyInput::deleteKey);
    choose(*screen, "Yes, Delete now");
    // Row 1 is gone and the former row 2 has moved up into its place, where the highlight is
    // expected next.
    EXPECT_EQ(rowTitles(*screen), (std::vector<std::string>{names[0], names[2]}));
    EXPECT_EQ(highlighted(*screen), names[2]);

    press(UIKeyInput::upArrow);
    // Up went from row 1 to row 0, so Return should choose names[0].
    press(UIKeyInput::returnKey);
    // A single entry also shows that the Return which saved the rename in the alert did not choose
    // a row as well.
    ASSERT_EQ(chosen.size(), 1u);
    ASSERT_TRUE(chosen[0]);
    EXPECT_EQ(chosen[0]->name, names[0]);
}

TEST_F(PresetScreensTest, ARenameToAnotherPresetsNameIsRefusedAndLeavesBothAsTheyWere) {
    const auto bass = savedPreset("Bass", 4);
    const auto treble = savedPreset("Treble", -3);
    auto screen = presentLoad();
    ASSERT_TRUE(screen);
    tapCentre(*rowOf(*screen, "Bass").renameButton);
    advance(1);
    alertOf(*screen)->textFields()[0]->setText("Treble");
    choose(*screen, "Save");
    ASSERT_TRUE(alertOf(*screen));
    EXPECT_EQ(alertOf(*screen)->title, "Name Already Used");
    // Looks just for the quoted name, which leaves the rest of the message free to change.
    EXPECT_NE(alertOf(*screen)->message().find("'Treble'"), std::string::npos) << alertOf(*screen)->message();
    EXPECT_EQ(nameInFile(*bass->fileUrl), "Bass");
    EXPECT_EQ(nameInFile(*treble->fileUrl), "Treble");
    choose(*screen, "Close");
    ASSERT_TRUE(alertOf(*screen));
    EXPECT_EQ(alertOf(*screen)->title, "Enter Name");
    // The second attempt starts from the preset's current name, not from the refused "Treble".
    EXPECT_EQ(alertOf(*screen)->textFields()[0]->text(), "Bass");
}

TEST_F(PresetScreensTest, TheSaveScreenHandsBackTheNameAsTyped) {
    // One entry for each answer of the save screen: the typed name, or nullopt for a cancel.
    std::vector<std::optional<std::string>> names;
    // Presents the save screen anew. The first advance lets the dismissal of the screen before it
    // finish, so a test can call this right after a save or a cancel.
    auto present = [&] {
        advance(1);
        ov_presentSavePreset(*host, [&](std::optional<std::string> name) {
            names.push_back(name);
            // A cancel or an empty name writes nothing; the dismissal below runs in both cases.
            if (name && !name->empty()) {
                // What the equaliser's owner does with the name.
                savedPreset(*name, 4);
            }
            host->dismiss(true);
        });
        advance(1);
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<OVSavePresetViewController>(host->presentedViewController());
    };

    auto screen = present();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->modalPresentationStyle, UIModalPresentationStyle::overCurrentContext);
    EXPECT_EQ(screen->titleLabel->text(), "Save Equalizer Settings");
    EXPECT_EQ(screen->descriptionLabel->text(), "Save your settings and import them later.");
    EXPECT_EQ(screen->nameTextField->placeholder, "Enter Name");
    EXPECT_EQ(screen->saveButton->currentTitle(), "Save");
    EXPECT_EQ(screen->cancelButton->currentTitle(), "Cancel");
    // The field has the keyboard as soon as the screen is up, which the key events at the end of
    // this test depend on.
    EXPECT_TRUE(screen->nameTextField->isFirstResponder());
    EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "save-preset.png", 2));

    // A name that would list as an empty row is refused on the screen; nothing is handed on.
    for (const char* blank : {"", "  \t "}) {
        // Names the blank in use when a check inside the loop fails.
        SCOPED_TRACE(std::string("\"") + blank + "\"");
        screen->nameTextField->setText(blank);
        tapCentre(*screen->saveButton);
        // Checked before the notice is answered, so the refused name was not delivered along with
        // it.
        EXPECT_TRUE(names.empty());
        auto notice = alertOf(*screen);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->title, "Ensure name is not empty");
        EXPECT_EQ(notice->message(), "Enter a name to save your settings under.");
        choose(*screen, "Close");
        EXPECT_FALSE(alertOf(*screen));
        EXPECT_EQ(host->presentedViewController(), screen) << "the screen stays for a name";
        EXPECT_TRUE(screen->nameTextField->isFirstResponder());
    }
    // No file was written for either blank name.
    EXPECT_TRUE(loadAllPresets().empty());

    // The last pass left "  \t " in the field. Without clearing it, the inserted text would be
    // added to those blanks.
    screen->nameTextField->setText("");
    screen->nameTextField->insertText("  Late Night ");
    tapCentre(*screen->saveButton);
    ASSERT_EQ(names.size(), 1u);
    // The two leading blanks and the trailing one are kept: the screen refuses a blank name but
    // does not trim one.
    EXPECT_EQ(names[0], std::optional<std::string>("  Late Night "));
    const auto listed = loadAllPresets();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]->name, "  Late Night ");

    screen = present();
    ASSERT_TRUE(screen);
    tapCentre(*screen->cancelButton);
    screen = present();
    ASSERT_TRUE(screen);
    window->tap({10, 10});
    // Three answers so far: the saved name, the cancel button, and the tap at (10, 10) on the
    // backdrop, which counts as a cancel too.
    EXPECT_EQ(names, (std::vector<std::optional<std::string>>{"  Late Night ", std::nullopt, std::nullopt}));

    // From the keyboard, in the name's field: Return saves as the save button does, Escape cancels.
    screen = present();
    ASSERT_TRUE(screen);
    for (const char* key : {"D", "u", "b"})
        window->sendKey({key, key, 0});
    // Return is expected to be taken by something in the window, hence the check on sendKey's
    // result.
    EXPECT_TRUE(window->sendKey({UIKeyInput::returnKey, "\r", 0}));
    screen = present();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(window->sendKey({UIKeyInput::escape, "\x1b", 0}));
    // The keyboard adds two answers to the three above, "Dub" from Return and nullopt from Escape.
    EXPECT_EQ(names, (std::vector<std::optional<std::string>>{"  Late Night ", std::nullopt, std::nullopt,
                                                              "Dub", std::nullopt}));
}

} // namespace
