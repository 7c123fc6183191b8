#include "OVBasePackage/Config/OVStoreIdentifiers.h"
#include "OVBasePackage/Menu/OVMenu.h"
#include "OVBasePackage/Menu/OVMenuCatalogue.h"
#include "OVBasePackage/Menu/OVMenuCells.h"
#include "OVBasePackage/Menu/OVMenuViewController.h"
#include "OVBasePackage/Menu/OVSupportMail.h"

#include "Foundation/AppFolders.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Application/UIDevice.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Sharing/MFMailComposeViewController.h"
#include "UIKit/Sharing/UIActivityViewController.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"
#include "support/FakeDesktopPrograms.h"
#include "support/ScratchFolder.h"
#include "support/ScreenshotFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <sys/statvfs.h>

using namespace UIKit;
using namespace OVBasePackage;
using TestSupport::advance;

namespace {

// The store identifiers the application passes: its free edition is catalogue entry 6.
constexpr const char* freeEdition = "1459237105";
constexpr const char* proEdition = "1459237548";

// Answers with the same text and subject whatever activity is asked for, so the share test can
// expect them word for word as the --body and --subject arguments of xdg-email.
struct Invitation : UIActivityItemProvider {
    Invitation() : UIActivityItemProvider(std::string()) {}
    std::optional<UIActivityItem> itemForActivityType(const std::optional<UIActivityType>&) const override {
        return std::string("Give it a try: https://velmora.app/");
    }
    std::string subjectForActivityType(const std::optional<UIActivityType>&) const override {
        return "Try it";
    }
};

// Returns a fresh object by value with an Invitation of its own, so a test can blank or replace
// fields without touching another menu. Custom rows, the image provider and the extra contact text
// are left at their defaults; tests that need them set them afterwards.
OVMenuConfiguration applicationConfiguration() {
    OVMenuConfiguration configuration;
    configuration.appName = "Velmora Pro";
    configuration.appIdFree = freeEdition;
    configuration.appIdPro = proEdition;
    configuration.tutorialHandle = "https://velmora.app/tutorial";
    configuration.tipsAndTricksHandle = "https://velmora.app/tips";
    configuration.twitterHandle = "https://x.com/velmoraapp";
    configuration.facebookHandle = "https://facebook.com/velmoraapp";
    configuration.instagramHandle = "https://instagram.com/velmoraapp";
    configuration.tiktokHandle = "https://tiktok.com/@velmoraapp";
    configuration.youtubeHandle = "https://youtube.com/@velmoraapp";
    configuration.blueSkyHandle = "https://bsky.app/profile/velmora.app";
    configuration.tellAFriendTextProvider = std::make_shared<Invitation>();
    return configuration;
}

// Gives one string per item in list order, with a placeholder for items that carry no label. The
// index of a string is therefore the row number in the table, which tapRow relies on; skipping
// unlabelled items would shift the rows after them.
std::vector<std::string> titles(const std::vector<std::shared_ptr<OVMenuItem>>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) {
        if (auto* action = dynamic_cast<OVActionMenuItem*>(item.get()))
            out.push_back(action->label);
        else if (auto* app = dynamic_cast<OVAppMenuItem*>(item.get()))
            out.push_back(app->label);
        else if (dynamic_cast<OVSocialMenuItem*>(item.get()))
            out.push_back("<social>");
        else
            out.push_back("<other>");
    }
    return out;
}

// Walks the tree depth first, parents before children. A hidden view ends the walk for its whole
// subtree, so a visible label inside a hidden container is not collected. Opacity is not looked
// at: a label faded to zero but not hidden still counts.
void collectTexts(const UIView& view, std::vector<std::string>& texts) {
    if (view.isHidden())
        return;
    if (auto* label = dynamic_cast<const UILabel*>(&view); label && !label->text().empty())
        texts.push_back(label->text());
    for (const auto& child : view.subviews())
        collectTexts(*child, texts);
}

// The side menu presented from a screen of a desktop window in a scratch home whose xdg-open and
// xdg-email are stand-ins that report what they were started with.
class MenuTest : public ::testing::Test {
protected:
    // Gives the window a root screen and lays it out before a test body runs, because taps and
    // frame checks need real geometry.
    MenuTest() {
        host->loadViewIfNeeded();
        host->view().setBackgroundColor(UIColor::hex(0x2a3140));
        UIViewController::setRootViewController(*window, host);
        window->layoutIfNeeded();
    }
    // Takes the host out of the window while both are still alive; the members are destroyed only
    // after this body has run.
    ~MenuTest() override { UIViewController::setRootViewController(*window, nullptr); }

    // Presents the menu, picks it up from the host before the slide has run, then advances exactly
    // one slide so that the panel is in place for tapping. The result is null when the host
    // presents something other than this menu, hence the assertions in the callers. The callback
    // counts into completions, so the fixture must outlive the menu.
    std::shared_ptr<OVMenuViewController>
    open(const OVMenuConfiguration& configuration = applicationConfiguration()) {
        presentMenu(*host, configuration, [this](bool) { ++completions; });
        TestSupport::runUntilIdle();
        auto menu = std::dynamic_pointer_cast<OVMenuViewController>(host->presentedViewController());
        advance(OVMenuViewController::slideDuration);
        window->layoutIfNeeded();
        return menu;
    }

    // The panel's left edge where it is drawn now.
    static double panelLeft(const OVMenuViewController& menu) {
        // The panel has no member of its own here; it is reached as the view that holds the table.
        const UIView& panel = *menu.tblView->superview();
        // The presented value is the one in mid-animation, and the position is the layer's centre,
        // so half the width comes off. For a panel 330 wide, a centre at 165 gives a left edge of
        // 0 and a centre at -165 gives -330, fully off screen.
        return panel.layer().presented<CGPoint>("position").x - panel.bounds().width() / 2;
    }

    // Aims at a point of the window instead of calling the view, so the tap takes the same route
    // as a real one. The view must be laid out and in this window, or the converted point means
    // nothing.
    void tapView(UIView& view) {
        window->tap(view.convertPointToView(view.bounds().center(), window.get()));
        settle();
    }
    // Scrolling and layout come before the conversion: the row's rectangle is in the table's
    // content coordinates, and its place in the window depends on how far the list is scrolled.
    // Without the scroll, a row near the end could lie outside the window and the tap would miss
    // it.
    void tapRow(OVMenuViewController& menu, NSIndexPath indexPath) {
        menu.tblView->scrollToRow(indexPath, false);
        window->layoutIfNeeded();
        const CGRect row = menu.tblView->rectForRow(indexPath);
        window->tap(menu.tblView->convertPointToView(row.center(), window.get()));
        settle();
    }
    // Looks through the menu section first and then the application section, and taps the first
    // row with that title. With the application's configuration "Tutorial" becomes row {0, 0} and
    // "Try our Other Apps" becomes {1, 0}. A title found in both sections would go to section 0.
    void tapRow(OVMenuViewController& menu, const std::string& title) {
        for (int section = 0; section < 2; ++section) {
            const auto names = titles(section == 0 ? menu.menuItems : menu.appItems);
            const auto found = std::find(names.begin(), names.end(), title);
            if (found != names.end())
                return tapRow(menu, NSIndexPath{section, int(found - names.begin())});
        }
        // Records a failure without ending the test, since nothing was tapped; the caller's next
        // check then runs against an unchanged menu.
        ADD_FAILURE() << "no row " << title;
    }
    // The social buttons are the last row of section 0. The row is scrolled into view and laid out
    // first because a table hands out cells just for rows on screen. The result is null if that
    // row has another kind of cell, so callers assert on it.
    OVSocialMenuCell* socialCell(OVMenuViewController& menu) {
        const NSIndexPath row{0, int(menu.menuItems.size()) - 1};
        menu.tblView->scrollToRow(row, false);
        window->layoutIfNeeded();
        return dynamic_cast<OVSocialMenuCell*>(menu.tblView->cellForRow(row));
    }
    // Alternates between the queue and the clock, because a finished animation can queue work and
    // that work can start another animation, as closing does with its slide and dismissal. Three
    // seconds go by in total, so a check on something shorter-lived, such as the two-second
    // thanks, has to step the clock by itself.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            TestSupport::runUntilIdle();
            advance(1);
        }
        window->layoutIfNeeded();
    }
    // The const_cast is needed because viewPointer is not callable on a const controller; nothing
    // is changed through it. The pointer is dereferenced unchecked, so the controller's view must
    // already be loaded.
    std::vector<std::string> shownTexts(const UIViewController& controller) const {
        std::vector<std::string> texts;
        collectTexts(*const_cast<UIViewController&>(controller).viewPointer(), texts);
        return texts;
    }

    // Members are built in the order written here and destroyed in reverse, so the runtime exists
    // before the window and host are made and outlasts them.
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    // Reads the scratch folder's path in its initialiser, so scratch has to stay declared above
    // it.
    TestSupport::FakeDesktopPrograms programs{scratch.path()};
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect{0, 0, 1000, 760});
    std::shared_ptr<UIViewController> host = std::make_shared<UIViewController>();
    // Calls of the callback handed to presentMenu. The tests expect this to stay at zero through
    // opening and closing.
    int completions = 0;
};

TEST_F(MenuTest, RowsFollowTheConfigurationAndLeaveTheEmbeddingApplicationOut) {
    std::vector<std::string> everyApp;
    for (const auto& entry : ovMenuCatalogue())
        everyApp.push_back(entry.name);
    // Builds the expected second section: the heading, then the catalogue's names in catalogue
    // order without those given. The names in the list are C strings but the catalogue's are
    // std::string, so find compares the characters and not the pointers.
    const auto without = [&](std::initializer_list<const char*> left) {
        std::vector<std::string> rows{"Try our Other Apps"};
        for (const auto& name : everyApp)
            if (std::find(left.begin(), left.end(), name) == left.end())
                rows.push_back(name);
        return rows;
    };
    // The rows that follow the variable ones in each case below, ending with the social row, which
    // titles reports as a placeholder.
    const std::vector<std::string> fixed = {"Contact Us!", "Tell a Friend",        "Leave a Review",
                                            "velmora.app", "Check our online FAQ", "<social>"};
    // Takes its argument by value and appends to that copy, so fixed can be used again for the
    // next case.
    const auto with = [&](std::vector<std::string> first) {
        first.insert(first.end(), fixed.begin(), fixed.end());
        return first;
    };
    // An empty tutorial or tips handle removes its row, and a free or pro identifier removes the
    // catalogue entry that bears it. Passing the identifiers of Glintora and Dravel takes both
    // rows out, while empty or unmatched ones such as 42 leave the list whole.
    const struct {
        const char* what;
        std::string tutorial, tips, free, pro;
        int customItems;
        std::vector<std::string> menuRows, appRows;
    } cases[] = {
        {"as the application passes them", "https://velmora.app/tutorial", "https://velmora.app/tips",
         freeEdition, proEdition, 0, with({"Tutorial", "Tips & Tricks"}), without({"Velmora"})},
        {"no tutorial, no tips, two custom rows", "", "", freeEdition, proEdition, 2,
         with({"Custom 1", "Custom 2"}), without({"Velmora"})},
        {"custom rows stand above the tutorial", "https://velmora.app/tutorial", "", "", "", 1,
         with({"Custom 1", "Tutorial"}), without({})},
        {"two entries' identifiers", "", "", ovStoreIdentifier("Glintora"), ovStoreIdentifier("Dravel"), 0,
         with({}), without({"Glintora", "Dravel"})},
        {"identifiers matching no entry", "", "https://velmora.app/tips", "42", "4242", 0,
         with({"Tips & Tricks"}), without({})},
    };
    for (const auto& c : cases) {
        auto configuration = applicationConfiguration();
        configuration.tutorialHandle = c.tutorial;
        configuration.tipsAndTricksHandle = c.tips;
        configuration.appIdFree = c.free;
        configuration.appIdPro = c.pro;
        // Starts from a configuration made for this round, so custom rows do not pile up from case
        // to case. With customItems at 2 the rows are named "Custom 1" and "Custom 2", in the
        // order they must appear.
        for (int k = 1; k <= c.customItems; ++k)
            configuration.customMenuItems.push_back(std::make_shared<OVActionMenuItem>(
                "Custom " + std::to_string(k), k == 1, [](OVMenuViewController*) {}));
        auto menu = open(configuration);
        ASSERT_TRUE(menu) << c.what;
        EXPECT_EQ(titles(menu->menuItems), c.menuRows) << c.what;
        EXPECT_EQ(titles(menu->appItems), c.appRows) << c.what;
        // The table's own counts are compared too, since the item lists could be right while the
        // data source reports something else.
        EXPECT_EQ(menu->tblView->numberOfRows(0), int(c.menuRows.size()));
        EXPECT_EQ(menu->tblView->numberOfRows(1), int(c.appRows.size()));
        // The menu stays presented until its slide-out has ended, so time must pass before the
        // next round presents another one on the same host.
        menu->close();
        advance(1);
    }
    EXPECT_EQ(completions, 0) << "the callback is never called, neither on opening nor on closing";
}

// Looks up each catalogue name in the settings and checks that what comes back is usable as an
// identifier and belongs to one name alone.
TEST(MenuCatalogue, EveryApplicationHasAnIdentifierOfItsOwnInTheSettings) {
    std::set<std::string> seen;
    for (const auto& entry : ovMenuCatalogue()) {
        const std::string appId = ovStoreIdentifier(entry.name);
        // Emptiness needs a check of its own: the digit search below finds nothing wrong with an
        // empty string either.
        EXPECT_FALSE(appId.empty()) << entry.name;
        EXPECT_EQ(appId.find_first_not_of("0123456789"), std::string::npos) << entry.name << ": " << appId;
        // insert reports false when the set already holds the value, which is how two names
        // sharing one identifier are caught.
        EXPECT_TRUE(seen.insert(appId).second) << entry.name << " shares " << appId;
    }
    // A name without an identifier gives an empty string, not an exception.
    EXPECT_EQ(ovStoreIdentifier(""), "");
    EXPECT_EQ(ovStoreIdentifier("Not A Listed App"), "");
}

TEST_F(MenuTest, AppRowsCarryTheirPitchIconAndIdentifierAndTheHeadingHasNoLine) {
    auto menu = open();
    ASSERT_TRUE(menu);
    const auto& catalogue = ovMenuCatalogue();
    std::size_t entry = 0;
    // Two positions run side by side: row starts at 1 to pass the heading, entry at 0. When entry
    // reaches Velmora, which the list leaves out, it jumps one further. Before that point row 3
    // pairs with entry 2, after it row r pairs with entry r.
    for (std::size_t row = 1; row < menu->appItems.size(); ++row, ++entry) {
        auto* app = dynamic_cast<OVAppMenuItem*>(menu->appItems[row].get());
        ASSERT_TRUE(app);
        if (catalogue[entry].name == "Velmora")
            ++entry;
        EXPECT_EQ(app->label, catalogue[entry].name);
        EXPECT_EQ(app->appId, ovStoreIdentifier(catalogue[entry].name));
        // Catalogue entries 0 to 3 have a line break and two spaces added to their pitch; from
        // entry 4 on the pitch is expected as it stands. The test goes by the catalogue position,
        // not the row number.
        EXPECT_EQ(app->subLabel, catalogue[entry].pitch + (entry < 4 ? "\n  " : "")) << app->label;
        EXPECT_FALSE(app->image.isNull()) << app->label << " has its icon";
    }
    auto* heading = dynamic_cast<OVActionMenuItem*>(menu->appItems.front().get());
    ASSERT_TRUE(heading);
    EXPECT_FALSE(heading->showLine);
    // Stops before the last row because that is the social row: the cast to a reference would
    // throw std::bad_cast for it. Writing row + 1 on the left also avoids wrapping below zero if
    // the list were empty.
    for (std::size_t row = 0; row + 1 < menu->menuItems.size(); ++row)
        EXPECT_TRUE(dynamic_cast<OVActionMenuItem&>(*menu->menuItems[row]).showLine) << row;
    // These names are looked up in the package's shared bundle, so a renamed or missing picture
    // shows up here by name.
    for (const char* name : OVSocialMenuCell::imageNames)
        EXPECT_FALSE(imageNamed(name, sharedPackageBundle()).isNull()) << name;

    // A reused action cell shows the line again once its new row has one.
    window->layoutIfNeeded();
    // The heading of section 1 may lie below the visible part of the list, in which case there is
    // no cell for it yet. It is then scrolled into view and asked for again.
    auto* headingCell = dynamic_cast<OVActionMenuCell*>(menu->tblView->cellForRow({1, 0}));
    if (!headingCell) {
        menu->tblView->scrollToRow({1, 0}, false);
        window->layoutIfNeeded();
        headingCell = dynamic_cast<OVActionMenuCell*>(menu->tblView->cellForRow({1, 0}));
    }
    ASSERT_TRUE(headingCell);
    EXPECT_TRUE(headingCell->lineView->isHidden());
    // Called by hand instead of waiting for the table to recycle the cell. The heading hid the
    // line, and without this reset the next row to get the cell would inherit that.
    headingCell->prepareForReuse();
    EXPECT_TRUE(headingCell->showLine);
    EXPECT_FALSE(headingCell->lineView->isHidden());
}

TEST_F(MenuTest, ThePanelSlidesInAndOutOnTheClockAndOnlyThenTheMenuGoes) {
    // Presents by hand because open() already runs the slide to its end, and this test needs the
    // moment before it.
    presentMenu(*host, applicationConfiguration(), [this](bool) { ++completions; });
    TestSupport::runUntilIdle();
    auto menu = std::dynamic_pointer_cast<OVMenuViewController>(host->presentedViewController());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->modalPresentationStyle, UIModalPresentationStyle::overCurrentContext);
    EXPECT_EQ(menu->modalTransitionStyle, UIModalTransitionStyle::crossDissolve);
    // The two ends of the slide-in: at time 0 the panel is a full 330 to the left with no dimming
    // and an invisible glyph; after one slideDuration it sits at 0, the background is at half
    // opacity and the glyph is fully shown.
    const struct {
        double at;
        double left, dim, glyph;
    } slideIn[] = {{0, -330, 0, 0}, {OVMenuViewController::slideDuration, 0, 0.5, 1}};
    double elapsed = 0;
    for (const auto& step : slideIn) {
        // The table holds absolute times but the clock moves by differences, so what has already
        // elapsed is taken off.
        advance(step.at - elapsed);
        elapsed = step.at;
        EXPECT_NEAR(panelLeft(*menu), step.left, 0.5) << step.at;
        EXPECT_NEAR(menu->backgroundView->layer().presented<double>("opacity"), step.dim, 0.01) << step.at;
        EXPECT_NEAR(menu->closeImage->layer().presented<double>("opacity"), step.glyph, 0.01) << step.at;
    }
    EXPECT_FALSE(menu->closeImage->image().isNull());
    // The glyph sits beside the panel, clear of the window's top right corner where the screen
    // behind keeps its own buttons.
    const CGRect glyph = menu->closeImage->frame();
    // The panel ends at x = 330, so the glyph must lie between 330 and 410, in a window 1000 wide.
    EXPECT_GE(glyph.minX(), 330);
    EXPECT_LT(glyph.maxX(), 330 + 80);

    advance(5);
    tapView(*menu->closeImage);
    // tapView lets time run; slide out once more, watching it.
    menu = open();
    ASSERT_TRUE(menu);
    menu->close();
    advance(OVMenuViewController::slideDuration / 2);
    const double halfway = panelLeft(*menu);
    // Halfway in time need not be halfway in distance, as the animation may ease. The check
    // therefore asks just that the panel has left one end and not reached the other.
    EXPECT_GT(halfway, -330);
    EXPECT_LT(halfway, 0);
    EXPECT_EQ(host->presentedViewController(), menu) << "still there during the slide-out";
    // The extra hundredth puts the clock past the end of the slide instead of right on it; the
    // queue is then run so that the dismissal following the slide can take place.
    advance(OVMenuViewController::slideDuration / 2 + 0.01);
    TestSupport::runUntilIdle();
    EXPECT_FALSE(host->presentedViewController()) << "dismissed, unanimated, once the slide ended";
    EXPECT_EQ(completions, 0);
}

TEST_F(MenuTest, TheCloseGlyphAndTheDimmedBackgroundCloseTheMenu) {
    // A new menu is opened in each round, since the first way of closing leaves nothing for the
    // second to act on.
    for (const bool glyph : {true, false}) {
        auto menu = open();
        ASSERT_TRUE(menu);
        if (glyph) {
            tapView(*menu->closeImage);
        } else {
            // x = 900 is well to the right of the panel, which ends at 330, and of the glyph,
            // which ends before 410, so this point hits the dimmed background.
            window->tap({900, 700});
            settle();
        }
        EXPECT_FALSE(host->presentedViewController()) << (glyph ? "glyph" : "background");
    }
}

// Taps one row or button after another in the same open menu and compares the program started with
// the expected arguments. The order matters: a start too many would be read as the answer to the
// following tap.
TEST_F(MenuTest, LinkRowsSocialButtonsReviewAndAppRowsOpenTheirPagesThroughXdgOpen) {
    programs.registerHandler("https");
    auto menu = open();
    ASSERT_TRUE(menu);
    // Tutorial and tips open exactly what was configured. The review address uses the pro
    // identifier, and an application row uses its own catalogue identifier, so Glintora leads to
    // id1582741063.
    const struct {
        const char* row;
        const char* opened;
    } rows[] = {
        {"Tutorial", "https://velmora.app/tutorial"},
        {"Tips & Tricks", "https://velmora.app/tips"},
        {"velmora.app", "https://velmora.app/"},
        {"Check our online FAQ", "https://velmora.app/faq/"},
        {"Leave a Review", "https://velmora.app/apps/id1459237548/review"},
        {"Glintora", "https://velmora.app/apps/id1582741063"},
        {"Dravel", "https://velmora.app/apps/id1497025561"},
    };
    for (const auto& r : rows) {
        tapRow(*menu, r.row);
        EXPECT_EQ(programs.nextStart(), (std::vector<std::string>{"xdg-open", r.opened})) << r.row;
        EXPECT_EQ(host->presentedViewController(), menu) << "the menu stays open";
        EXPECT_FALSE(menu->tblView->indexPathForSelectedRow()) << "the row is deselected";
    }

    auto* social = socialCell(*menu);
    ASSERT_TRUE(social);
    // Pairs each button with its own handle, so two links swapped in the cell would be noticed.
    // The pointers come from the cell found above, which stays on screen as nothing scrolls
    // between the taps.
    const std::pair<UIButton*, const char*> buttons[] = {
        {social->twitterButton.get(), "https://x.com/velmoraapp"},
        {social->facebookButton.get(), "https://facebook.com/velmoraapp"},
        {social->instagramButton.get(), "https://instagram.com/velmoraapp"},
        {social->tiktokButton.get(), "https://tiktok.com/@velmoraapp"},
        {social->youtubeButton.get(), "https://youtube.com/@velmoraapp"},
        {social->blueSkyButton.get(), "https://bsky.app/profile/velmora.app"},
    };
    for (const auto& [button, link] : buttons) {
        tapView(*button);
        EXPECT_EQ(programs.nextStart(), (std::vector<std::string>{"xdg-open", link}));
    }
}

TEST_F(MenuTest, EmptyOrMalformedLinksAndTheHeadingDoNothing) {
    auto configuration = applicationConfiguration();
    // Not empty, so the tutorial row is still listed and can be tapped; an empty handle would have
    // removed the row. The Facebook handle below is blank, yet its button remains in the social
    // row.
    configuration.tutorialHandle = "not a link at all";
    configuration.facebookHandle = "";
    auto menu = open(configuration);
    ASSERT_TRUE(menu);
    // Each tap that should start nothing is followed by one that starts something: the next
    // program started is that one.
    tapRow(*menu, "Tutorial");
    tapRow(*menu, "Try our Other Apps");
    auto* social = socialCell(*menu);
    ASSERT_TRUE(social);
    tapView(*social->facebookButton);
    // Four points in from the cell's top right corner, away from the buttons, to show that a tap
    // on the row itself starts nothing.
    window->tap(social->convertPointToView({social->bounds().width() - 4, 4}, window.get()));
    settle();
    tapView(*social->youtubeButton);
    EXPECT_EQ(programs.nextStart(),
              (std::vector<std::string>{"xdg-open", "https://youtube.com/@velmoraapp"}));
    EXPECT_EQ(host->presentedViewController(), menu);

    // An empty review identifier still forms a link and asks for it.
    auto empty = applicationConfiguration();
    // The identifier is put between "id" and "/review" without a check, so with nothing there the
    // address ends in apps/id/review.
    empty.appIdPro = "";
    // The first menu has to be gone before the host can present the second one; settle gives its
    // slide-out and dismissal the time they need.
    menu->close();
    settle();
    menu = open(empty);
    tapRow(*menu, "Leave a Review");
    EXPECT_EQ(programs.nextStart(),
              (std::vector<std::string>{"xdg-open", "https://velmora.app/apps/id/review"}));
}

// Wheeled down as far as it goes, the list shows its last application whole inside the window,
// however tall the window, also after the window was resized with the menu open.
TEST_F(MenuTest, TheWheelReachesTheLastApplicationAtEveryWindowSize) {
    const CGSize sizes[] = {{800, 600}, {1600, 1000}, {1000, 420}};
    for (const CGSize size : sizes) {
        // Goes back to 1200 by 900 before opening, so that each round really resizes the window
        // while the menu is up; otherwise the second and third menus would open at the size left
        // by the round before.
        window->setFrame({{0, 0}, {1200, 900}});
        window->layoutIfNeeded();
        auto menu = open();
        ASSERT_TRUE(menu);
        window->setFrame({{0, 0}, size});
        window->layoutIfNeeded();
        advance(1.0);
        window->layoutIfNeeded();
        // Taken once, before the wheel turns: wheel events are aimed at a point of the window, and
        // that point must not wander with the scrolled content.
        const CGPoint inList = menu->tblView->convertPointToView({100, 100}, window.get());
        for (int turn = 0; turn < 100; ++turn)
            window->sendScrollWheel(inList, {0, 120});
        // Lets any scrolling still under way come to rest before the row is measured.
        advance(1.0);
        window->layoutIfNeeded();
        const NSIndexPath last{1, int(menu->appItems.size()) - 1};
        // Rectangles are compared in window coordinates, so the list's scroll offset is already
        // accounted for. The half point allows for rounding.
        const CGRect row = menu->tblView->convertRectToView(menu->tblView->rectForRow(last), window.get());
        EXPECT_LE(row.maxY(), window->bounds().maxY() + 0.5) << size.width << "x" << size.height;
        EXPECT_GE(row.minY(), 0) << size.width << "x" << size.height;
        // Being inside the window is not enough, as the list clips its rows: the last one must
        // also end within the list's own visible area.
        EXPECT_LE(row.maxY(),
                  menu->tblView->convertRectToView(menu->tblView->bounds(), window.get()).maxY() + 0.5);
        const std::string name = std::to_string(int(size.width)) + "x" + std::to_string(int(size.height));
        EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / ("menu-end-" + name + ".png"), 1));
        menu->close();
        settle();
    }
}

// Follows the support mail from the tapped row to the arguments of xdg-email and checks that the
// body arrives as plain text.
TEST_F(MenuTest, ContactUsHandsTheSupportMailToXdgEmailAndTheMenuStays) {
    // The mail route needs a handler for this scheme; without one the same row shows an alert
    // instead, as the next test checks.
    programs.registerHandler("mailto");
    auto configuration = applicationConfiguration();
    // Mixes markup, quotes, a shell substitution and a line break. The tags must vanish from the
    // body, while the quotes, $(id) and the break must arrive unchanged, which shows that no shell
    // has interpreted them.
    configuration.additionalContactUsInfo = "<b>Plan:</b> \"Pro\" $(id)\nsecond line";
    auto menu = open(configuration);
    ASSERT_TRUE(menu);
    tapRow(*menu, "Contact Us!");
    const auto started = programs.nextStart();
    // The markup breaks of the information text have become line feeds, four of them at the start.
    // The blank line before the extra text comes from two breaks meeting: the one that ends the
    // information and the one put in front of the addition. Free space is measured anew here;
    // whole units hide small changes between the two readings.
    const std::string expectedBody =
        "\n\n\n\nApp Version : 1.0.0 (1.0.0)\nDevice: " + UIDevice::current().model() +
        "\nOS: " + UIDevice::current().systemVersion() + "\nFree Space: " +
        OVSupportMail::freeSpaceText(OVSupportMail::availableBytes(Foundation::NSHomeDirectory())) +
        "\n\nPlan: \"Pro\" $(id)\nsecond line\n";
    // Compared argument by argument: subject and body must each be one argument despite their
    // spaces and line feeds, and the recipient comes last.
    EXPECT_EQ(started,
              (std::vector<std::string>{"xdg-email", "--utf8", "--subject", "Velmora Pro Support Question",
                                        "--body", expectedBody, "support@velmora.app"}));
    settle();
    EXPECT_EQ(host->presentedViewController(), menu);
    EXPECT_FALSE(menu->presentedViewController()) << "the composer closed itself through its delegate";
}

TEST_F(MenuTest, WithoutAMailHandlerContactUsOnlySaysSo) {
    // No mailto handler has been registered, which is what makes the row choose the alert.
    auto menu = open();
    ASSERT_TRUE(menu);
    tapRow(*menu, "Contact Us!");
    auto alert = std::dynamic_pointer_cast<UIAlertController>(menu->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "No mail program is set up on this computer");
    EXPECT_EQ(alert->message(), "");
    // Fatal on purpose, because the lines after it index the first action.
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "Close");
    EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "menu-mail-not-configured.png", 1));
    alert->choose(alert->actions()[0]);
    settle();
    EXPECT_EQ(host->presentedViewController(), menu);
}

TEST_F(MenuTest, WithAMailHandlerButNoXdgEmailContactUsSaysSo) {
    // A desktop whose programs are only an xdg-mime that names a mail handler.
    const auto bin = scratch / "only-xdg-mime";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-mime") << "#!/bin/sh\necho mail.desktop\n";
    // The script must be executable to be found as a program. It still runs with the narrowed PATH
    // because its interpreter is named by an absolute path and echo is built into the shell.
    std::filesystem::permissions(bin / "xdg-mime", std::filesystem::perms::owner_all);
    // Copied into a string before PATH is changed: the pointer getenv returns refers to the
    // environment and may no longer hold the old value after setenv.
    const std::string path = std::getenv("PATH");
    // With this folder as the whole search path, the query for a mail handler is answered but
    // xdg-email cannot be found. That separates a failed start from the case of no handler at all.
    setenv("PATH", bin.c_str(), 1);
    auto menu = open();
    ASSERT_TRUE(menu);
    tapRow(*menu, "Contact Us!");
    settle();
    // PATH belongs to the whole process, so it is put back before the fatal checks on the alert;
    // one of them failing would otherwise leave later tests without their programs.
    setenv("PATH", path.c_str(), 1);
    auto alert = std::dynamic_pointer_cast<UIAlertController>(menu->presentedViewController());
    ASSERT_TRUE(alert) << "the failed hand-over is said on screen";
    EXPECT_EQ(alert->title, "The mail program could not be started");
    ASSERT_EQ(alert->actions().size(), 1u);
    alert->choose(alert->actions()[0]);
    settle();
    EXPECT_EQ(host->presentedViewController(), menu);
    EXPECT_FALSE(menu->presentedViewController());
}

TEST_F(MenuTest, TellAFriendSharesTheProvidersAndThanksOnlyWhenShared) {
    // The sheet gets one item for each provider that is set, so the counts are 2, 1 and 0. It
    // opens even when there is nothing to share.
    const struct {
        bool text, image;
        std::size_t items;
    } cases[] = {{true, true, 2}, {false, true, 1}, {false, false, 0}};
    for (const auto& c : cases) {
        auto configuration = applicationConfiguration();
        configuration.tellAFriendTextProvider = c.text ? std::make_shared<Invitation>() : nullptr;
        // An Invitation serves as the image provider as well, since what matters here is how many
        // providers reach the sheet and not what they yield.
        configuration.tellAFriendImageProvider = c.image ? std::make_shared<Invitation>() : nullptr;
        auto menu = open(configuration);
        tapRow(*menu, "Tell a Friend");
        auto sheet = std::dynamic_pointer_cast<UIActivityViewController>(menu->presentedViewController());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->itemProviders.size(), c.items);
        // Vectors compare in order, so the exclusions must appear in exactly this sequence.
        EXPECT_EQ(sheet->excludedActivityTypes(),
                  (std::vector<UIActivityType>{UIActivityTypeAssignToContact, UIActivityTypeCopyToPasteboard,
                                               UIActivityTypePrint, UIActivityTypeSaveToCameraRoll,
                                               UIActivityTypeAirDrop}));
        ASSERT_EQ(sheet->actions().size(), 2u);
        EXPECT_EQ(sheet->actions()[0]->title(), UIActivityViewController::mailActivity);
        // Action 0 is mail and action 1 is cancel. The sheet is presented by the menu, so it is
        // taken down first and the menu closed after it.
        sheet->choose(sheet->actions()[1]);
        settle();
        menu->close();
        settle();
    }

    auto menu = open();
    tapRow(*menu, "Tell a Friend");
    auto sheet = std::dynamic_pointer_cast<UIActivityViewController>(menu->presentedViewController());
    ASSERT_TRUE(sheet);
    sheet->choose(sheet->actions()[1]); // cancel
    settle();
    // Collects the texts afresh at each call, because the label comes and goes while the clock
    // moves. The match is on the whole sentence with the configured application name.
    const auto thanks = [&] {
        const auto texts = shownTexts(*menu);
        return std::find(texts.begin(), texts.end(), "Thank you for sharing Velmora Pro!") != texts.end();
    };
    EXPECT_FALSE(thanks()) << "no thanks for a cancelled sheet";

    programs.registerHandler("mailto");
    tapRow(*menu, "Tell a Friend");
    sheet = std::dynamic_pointer_cast<UIActivityViewController>(menu->presentedViewController());
    ASSERT_TRUE(sheet);
    // Followed by small steps instead of settle(), whose three seconds would carry the clock past
    // the thanks before they could be seen.
    sheet->choose(sheet->actions()[0]);
    TestSupport::runUntilIdle();
    advance(0.5);
    // Unlike the support mail, no recipient follows the body: the user is to fill it in.
    EXPECT_EQ(programs.nextStart(),
              (std::vector<std::string>{"xdg-email", "--utf8", "--subject", "Try it", "--body",
                                        "Give it a try: https://velmora.app/"}));
    EXPECT_TRUE(thanks());
    // The thanks are looked for at 0.5 s and 1.5 s after the choice and must still be there. By
    // 3.0 s they must have gone, which leaves a second after their two for the removal.
    advance(1.0);
    EXPECT_TRUE(thanks()) << "the thanks stay two seconds";
    advance(1.0);
    TestSupport::runUntilIdle();
    advance(0.5);
    EXPECT_FALSE(thanks());
}

TEST_F(MenuTest, ScreenshotsOfTheOpenMenu) {
    for (const CGRect frame : {CGRect{0, 0, 1000, 760}, CGRect{0, 0, 390, 844}}) {
        window->setFrame(frame);
        window->layoutIfNeeded();
        auto menu = open();
        ASSERT_TRUE(menu);
        window->layoutIfNeeded();
        const std::string name = "menu-open-" + std::to_string(int(frame.width()));
        EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / (name + ".png"), 1));
        EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / (name + "@2x.png"), 2));
        // Needs at least nine rows in the application section, the heading included.
        menu->tblView->scrollToRow({1, 8}, false);
        window->layoutIfNeeded();
        EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / (name + "-apps.png"), 1));
        menu->close();
        settle();
    }
}

// The unit changes once the whole mebibytes exceed 1024. Exactly 1073741824 bytes are 1024 Mb, and
// so is one byte less than 1025 mebibytes; 1074790400 bytes make 1025, which divided by 1024 gives
// 1 Gb. Fractions are dropped, so 5 Gb and 100 Mb read as 5 Gb, and there is no larger unit: two
// tebibytes read as 2048 Gb.
TEST(SupportMail, FreeSpaceIsWholeMebibytesOrGibibytes) {
    const struct {
        std::optional<std::int64_t> bytes;
        const char* text;
    } cases[] = {
        {std::nullopt, "Unknown"},
        {0, "0 Mb"},
        {1048575, "0 Mb"},
        {1073741824, "1024 Mb"},
        {1074790399, "1024 Mb"},
        {1074790400, "1 Gb"},
        {5LL * 1073741824 + 100LL * 1048576, "5 Gb"},
        {2LL * 1099511627776, "2048 Gb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OVSupportMail::freeSpaceText(c.bytes), c.text) << (c.bytes ? *c.bytes : -1);
}

TEST(SupportMail, FreeSpaceOfTheHomeVolumeIsWhatStatvfsReports) {
    const std::string home = Foundation::NSHomeDirectory();
    // The word struct is required, as the function of the same name hides the type.
    struct statvfs volume {};
    ASSERT_EQ(statvfs(home.c_str(), &volume), 0);
    // f_bavail counts the blocks an ordinary user may still use, in units of f_frsize. Both are
    // widened before multiplying so that the product cannot overflow a narrower type.
    const std::int64_t bytes = std::int64_t(volume.f_bavail) * std::int64_t(volume.f_frsize);
    const auto measured = OVSupportMail::availableBytes(home);
    ASSERT_TRUE(measured);
    // Other programs write while the test runs: allow a few mebibytes of drift.
    EXPECT_NEAR(double(*measured), double(bytes), 16.0 * 1048576);
    // Both units end in b while "Unknown" does not, so this shows that a size was written without
    // fixing which unit.
    EXPECT_EQ(OVSupportMail::freeSpaceText(measured).back(), 'b');
    // A path that cannot be examined gives no value, which the text function turns into "Unknown".
    EXPECT_FALSE(OVSupportMail::availableBytes("/no/such/folder/anywhere"));
}

// The build version comes first and the short version in brackets. A dash replaces a key that is
// absent or not a string, so the number 7 and the array around 2.4 both become dashes, and so does
// a document that is not an object.
TEST(SupportMail, VersionTextAndBody) {
    const struct {
        const char* info;
        const char* text;
    } cases[] = {
        {R"({"CFBundleVersion": "7", "CFBundleShortVersionString": "2.4"})", "7 (2.4)"},
        {R"({"CFBundleShortVersionString": "2.4"})", "- (2.4)"},
        {R"({"CFBundleVersion": 7, "CFBundleShortVersionString": ["2.4"]})", "- (-)"},
        {R"([])", "- (-)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OVSupportMail::versionText(Foundation::JSON::parse(std::string(c.info))), c.text) << c.info;
    EXPECT_EQ(OVSupportMail::subject("Velmora Pro"), "Velmora Pro Support Question");
    const std::string information = OVSupportMail::informationText("1 (2)", "PC", "Debian 12", "5 Gb");
    EXPECT_EQ(information, "<br /><br /><br /><br />App Version : 1 (2)<br />Device: PC<br />OS: Debian "
                           "12<br />Free Space: 5 Gb<br />");
    // Without an addition the information is returned unchanged. Otherwise the addition stands
    // between two breaks with its markup kept; the turning into plain text happens later, on the
    // way to xdg-email.
    EXPECT_EQ(OVSupportMail::body(information, ""), information);
    EXPECT_EQ(OVSupportMail::body(information, "<i>x</i>"), information + "<br /><i>x</i><br />");
}

} // namespace
