// The screens at the window's minimum size, at 1280x800 and on a large display, each reached at
// another size and then resized, as a user drags the window's corner: rendered to PNG, and the
// geometry a user relies on checked (the bar's buttons inside the window, the band strips'
// labels, sliders and switches clear of one another, the cards' pictures shown, nothing cut).
#include "ExportFixture.h"
#include "ReelExportFixture.h"
#include "support/ScreenshotFolder.h"

#include "MasteringFrontEnd/Cards/EffectView.h"
#include "MasteringFrontEnd/CustomEffect/OVCustomEffectView.h"
#include "MasteringFrontEnd/CustomEffect/OVSliderView.h"
#include "OVBasePackage/Menu/OVMenuCells.h"
#include "OVBasePackage/Menu/OVMenuViewController.h"
#include "OVBasePackage/Published/OVAudioPublishedViewController.h"
#include "OVBasePackage/Transcription/OVTranscriptionScene.h"
#include "OVBasePackage/UI/ReadableColumn.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Lists/UIScrollView.h"
#include "Velmora_Pro/MainScreen/MainScreenStyle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace UIKit;
using namespace OVBasePackage;

namespace {

// One parameter of the suite. As the name becomes part of a test name, it must be unique and hold
// only letters, digits and underscores, which is what googletest accepts.
struct WindowSize {
    const char* name; // of the test and of its screenshots
    CGSize size;
};

// Where `view` is in the window, in window points.
CGRect inWindow(const UIView& view) {
    // Converts the bounds, which are in the view's own coordinates, so views with different
    // parents can be compared with one another.
    return view.convertRectToView(view.bounds(), view.window());
}

// Half a point of rounding is forgiven on each side: with the outer edge at 0, an inner edge at
// -0.4 still counts as inside and one at -0.6 does not.
bool contains(const CGRect& outer, const CGRect& inner) {
    constexpr CGFloat slack = 0.5;
    return inner.minX() >= outer.minX() - slack && inner.minY() >= outer.minY() - slack &&
           inner.maxX() <= outer.maxX() + slack && inner.maxY() <= outer.maxY() + slack;
}

// Here the slack works the other way: two rectangles must share more than half a point on both
// axes. With one ending at x = 100, a neighbour starting at 100 or 99.6 is clear of it, one
// starting at 99.4 is not.
bool overlap(const CGRect& a, const CGRect& b) {
    constexpr CGFloat slack = 0.5;
    return a.minX() < b.maxX() - slack && b.minX() < a.maxX() - slack && a.minY() < b.maxY() - slack &&
           b.minY() < a.maxY() - slack;
}

// Gives "(x,y widthxheight)" for failure messages. The casts cut off fractions, so a rectangle
// that misses a limit by less than a point can print the same numbers as the limit.
std::string describe(const CGRect& r) {
    return "(" + std::to_string(int(r.minX())) + "," + std::to_string(int(r.minY())) + " " +
           std::to_string(int(r.width())) + "x" + std::to_string(int(r.height())) + ")";
}

// A view counts as shown only if no ancestor hides it either. Alpha is judged view by view and not
// multiplied along the chain, and the position plays no part: a view scrolled or clipped away is
// still shown.
bool shown(const UIView& view) {
    for (const UIView* v = &view; v; v = v->superview())
        if (v->isHidden() || v->alpha() < 0.01)
            return false;
    return true;
}

// A single-line label whose text fits its width at the size it is drawn.
bool textFits(const UILabel& label) {
    // Empty labels and those allowed several lines pass unjudged, as width alone says nothing
    // about them.
    if (label.text().empty() || label.numberOfLines() != 1)
        return true;
    TextStyle style;
    style.font = label.fittedFont();
    return textFitsWidth(label.attributedText(), style, label.bounds().width());
}

// The labels, buttons and text of a screen outside its scrolled content: each inside the window,
// no two buttons over one another, and every one-line title whole.
void expectControlsInsideAndApart(UIView& screen, const std::string& what) {
    // Each button goes into both lists: all controls must lie inside the window, but only buttons
    // are tested for cut titles and for overlap. The pointers are borrowed from the view tree,
    // which must not change until the checks are done.
    std::vector<UIView*> controls;
    std::vector<UIButton*> buttons;
    const std::function<void(UIView&)> collect = [&](UIView& view) {
        for (const auto& sub : view.subviews()) {
            // A scroll view is left out with everything below it, since its content may rightly
            // extend past the window.
            if (!shown(*sub) || dynamic_cast<UIScrollView*>(sub.get()))
                continue;
            if (auto* button = dynamic_cast<UIButton*>(sub.get())) {
                buttons.push_back(button);
                controls.push_back(button);
                // Does not descend into the button, so its title label is not collected as a
                // control of its own.
                continue;
            }
            if (auto* label = dynamic_cast<UILabel*>(sub.get()); label && !label->text().empty())
                controls.push_back(label);
            collect(*sub);
        }
    };
    collect(screen);
    // Without a button the loops below would have little to check and would pass. An ASSERT in a
    // helper leaves only the helper; the calling test goes on.
    ASSERT_FALSE(buttons.empty()) << what;
    const CGRect window = screen.window()->bounds();
    for (UIView* control : controls)
        EXPECT_TRUE(contains(window, inWindow(*control))) << what << ": " << describe(inWindow(*control));
    for (UIButton* button : buttons)
        EXPECT_TRUE(textFits(button->titleLabel()))
            << what << ": \"" << button->currentTitle() << "\" is cut";
    // Starting j after i takes each pair once and never compares a button with itself.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(overlap(inWindow(*buttons[i]), inWindow(*buttons[j])))
                << what << ": \"" << buttons[i]->currentTitle() << "\" " << describe(inWindow(*buttons[i]))
                << " over \"" << buttons[j]->currentTitle() << "\" " << describe(inWindow(*buttons[j]));
}

// The shown labels and buttons of a screen together: no wider than a readable column, and as far
// from the window's left edge as from its right.
void expectContentInACentredColumn(UIView& screen, const std::string& what) {
    // The first frame found replaces this rectangle instead of being united with it, as a union
    // with a default one could stretch the content to the window's origin.
    CGRect content;
    bool any = false;
    const std::function<void(UIView&)> collect = [&](UIView& view) {
        for (const auto& sub : view.subviews()) {
            // Unlike expectControlsInsideAndApart, this search goes into scroll views and takes in
            // labels without text, because both belong to the column.
            if (!shown(*sub))
                continue;
            if (dynamic_cast<UIButton*>(sub.get()) || dynamic_cast<UILabel*>(sub.get())) {
                const CGRect frame = inWindow(*sub);
                content = any ? content.unionWith(frame) : frame;
                any = true;
                continue;
            }
            collect(*sub);
        }
    };
    collect(screen);
    ASSERT_TRUE(any) << what;
    const CGFloat window = screen.window()->bounds().width();
    EXPECT_LE(content.width(), OVBasePackage::readableColumnWidth + 0.5) << what << ": " << describe(content);
    // Equal margins mean centred: in a window 1280 wide, content from 400 to 880 leaves 400 on the
    // left and 1280 - 880 = 400 on the right.
    EXPECT_NEAR(content.minX(), window - content.maxX(), 1.0) << what << ": " << describe(content);
}

class WindowSizeScreenshots : public ::testing::TestWithParam<WindowSize> {
protected:
    // Somewhere other than every size under test, so each test resizes the window.
    static constexpr CGSize startingSize{1100, 1000};

    static void resize(MainScreenFixture& f) {
        f.window->setFrame({{0, 0}, GetParam().size});
        // Laid out twice: once for the new size, and again after half a second, so that changes
        // which settle late are in the frames the checks read.
        f.window->layoutIfNeeded();
        TestSupport::advance(0.5);
        f.window->layoutIfNeeded();
        // A size the window did not take is reported here, before it can show up as puzzling
        // geometry in the later checks.
        ASSERT_EQ(f.window->bounds().size, GetParam().size);
    }

    static void save(MainScreenFixture& f, const std::string& screen) {
        f.window->layoutIfNeeded();
        // Gives, for example, window-Minimum-card.png. The tests of one size share this pattern,
        // so each needs screen names of its own or it overwrites another's picture.
        const auto path = TestSupport::screenshotFolder() /
                          ("window-" + std::string(GetParam().name) + "-" + screen + ".png");
        ASSERT_TRUE(renderToPNG(*f.window, path));
    }

    static void loadSong(MainScreenFixture& f) {
        f.show();
        f.dismissTutorial();
        // The file name is also the title that titleText looks up, so the two must change
        // together. The tone's amplitude swings between 0.05 and 0.55 about every three seconds,
        // which keeps the samples well within full scale and gives the waveform a shape.
        f.screen->setImportedFileToProcess(
            f.writeFile("Evening Session.wav", 2, 44100 * 6, [](uint32_t, uint32_t n) {
                const double t = n / 44100.0;
                return float((0.3 + 0.25 * std::sin(t * 2.1)) * std::sin(2 * M_PI * 220 * t));
            }));
        f.finishLoading();
    }

    static void showPage(MainScreenFixture& f, int page) {
        // Pages are as wide as the scroll view, so the offset holds for the current width only:
        // page 1 of a view 1100 wide starts at 1100.
        f.screen->mainScrollView->setContentOffset({f.screen->mainScrollView->bounds().width() * page, 0},
                                                   false);
        f.settlePages();
        TestSupport::advance(1.0);
        f.window->layoutIfNeeded();
    }

    // The bar along the top: menu, import and export inside the window, apart, the title between.
    static void expectTopBarInside(MainScreenFixture& f) {
        const CGRect window = f.window->bounds();
        const auto views = f.views();
        UIView* bar[] = {&views.iconButton(VelmoraPro::MainScreenIcons::menu, "menu"), &views.importButton(),
                         &views.exportButton()};
        for (UIView* button : bar) {
            // Asked separately, since a hidden button still has a frame and would pass the
            // geometry checks.
            EXPECT_TRUE(shown(*button));
            EXPECT_TRUE(contains(window, inWindow(*button))) << describe(inWindow(*button));
            EXPECT_GE(button->bounds().width(), 44);
        }
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = i + 1; j < 3; ++j)
                EXPECT_FALSE(overlap(inWindow(*bar[i]), inWindow(*bar[j])));
    }

    // The transport, effects and waveform inside the window and apart; the cards above them.
    static void expectControlsInside(MainScreenFixture& f) {
        const CGRect window = f.window->bounds();
        const auto views = f.views();
        // The scroll view counts as the area it takes up in the window, not as its wider content.
        // The line breaks belong to the button titles used for the lookup.
        UIView* parts[] = {f.screen->mainScrollView.get(),  &views.button("Preset\nReverb"),
                           &views.button("Custom\nReverb"), &views.button("Delay"),
                           views.waveform().superview(),    &views.toolbar()};
        for (UIView* part : parts)
            EXPECT_TRUE(contains(window, inWindow(*part))) << describe(inWindow(*part));
        for (std::size_t i = 0; i < std::size(parts); ++i)
            for (std::size_t j = i + 1; j < std::size(parts); ++j)
                EXPECT_FALSE(overlap(inWindow(*parts[i]), inWindow(*parts[j])))
                    << describe(inWindow(*parts[i])) << " over " << describe(inWindow(*parts[j]));
        // In a window 800 high the transport has to end at 784 or above.
        EXPECT_GE(window.maxY() - inWindow(views.toolbar()).maxY(), 16)
            << "the transport " << describe(inWindow(views.toolbar()))
            << " clear of the window's bottom edge";
        for (const auto& control : views.toolbar().subviews())
            EXPECT_TRUE(contains(inWindow(views.toolbar()), inWindow(*control)))
                << describe(inWindow(*control));
    }

    static OVCustomEffectView& editor(MainScreenFixture& f) {
        // The editor is the first page of the scroll view. Should another view stand there, the
        // cast to a reference throws and the test fails at once instead of reading a wrong object.
        return dynamic_cast<OVCustomEffectView&>(*f.screen->mainScrollView->subviews().at(0));
    }

    // Every strip: its button, gain read-out, slider, Q read-out and switch inside what the panel
    // shows, none over another, the slider tall enough to drag.
    static void expectStripsApart(OVCustomEffectView& editor, const std::string& what) {
        // Guards the loop below against passing with no strips, and the drawer test relies on a
        // third one being there.
        ASSERT_EQ(editor.allSliders.size(), 6u);
        const CGRect visible = inWindow(*editor.slider1->superview()->superview()); // the panel
        const CGRect drawer = inWindow(*editor.drawer);
        for (OVSliderView* strip : editor.allSliders) {
            UIView* parts[] = {strip->button, strip->gainLevelLabel, strip->slider, strip->qLabel,
                               strip->onOffImage};
            for (UIView* part : parts) {
                const CGRect frame = inWindow(*part);
                EXPECT_TRUE(contains(visible, frame)) << what << ": " << describe(frame) << " cut";
                // The drawer matters only when it is shown and reaches more than a point into the
                // panel. With the panel ending at 500, a drawer starting at 499.5 is taken as
                // closed, one starting at 450 must leave the strip's parts uncovered.
                if (shown(*editor.drawer) && drawer.minY() < visible.maxY() - 1) {
                    EXPECT_FALSE(overlap(frame, drawer))
                        << what << ": " << describe(frame) << " under the drawer";
                }
            }
            // Pairs are formed within one strip, ten for its five parts; strips are not compared
            // with one another.
            for (std::size_t i = 0; i < std::size(parts); ++i)
                for (std::size_t j = i + 1; j < std::size(parts); ++j)
                    EXPECT_FALSE(overlap(inWindow(*parts[i]), inWindow(*parts[j])))
                        << what << ": " << describe(inWindow(*parts[i])) << " over "
                        << describe(inWindow(*parts[j]));
            EXPECT_GE(strip->slider->bounds().height(), 60) << what;
            EXPECT_TRUE(textFits(strip->button->titleLabel()))
                << what << ": " << strip->button->currentTitle();
        }
    }
};

TEST_P(WindowSizeScreenshots, MainScreenWithAFileOnACardAndInTheEditorWithItsDrawerOpen) {
    MainScreenFixture f(startingSize);
    loadSong(f);
    // The card's page is chosen before the resize and not again after it, so the checks and the
    // first screenshot see the page as the resize left it.
    showPage(f, 1);
    resize(f);
    expectTopBarInside(f);
    expectControlsInside(f);
    // Index 1 matches the page shown above, as the pages are the scroll view's subviews in order.
    auto& card = dynamic_cast<EffectView&>(*f.screen->mainScrollView->subviews().at(1));
    const CGRect picture = inWindow(*card.imageView);
    EXPECT_GE(picture.height(), 80) << "the card shows its picture";
    EXPECT_GE(picture.width(), 80);
    save(f, "card");

    showPage(f, 0);
    expectStripsApart(editor(f), "drawer closed");
    save(f, "editor");
    editor(f).allSliders.at(2)->button->sendActions(UIControlEventTouchUpInside); // opens the drawer
    TestSupport::advance(0.5);
    f.window->layoutIfNeeded();
    // The same checks run again, now with the drawer reaching into the panel, so the parts must
    // also have moved clear of it.
    expectStripsApart(editor(f), "drawer open");
    EXPECT_TRUE(
        contains(inWindow(*editor(f).slider1->superview()->superview()), inWindow(*editor(f).drawer)));
    save(f, "editor-drawer");
}

TEST_P(WindowSizeScreenshots, AfterExportAndTranscriptionScreensFollowTheWindow) {
    ExportFixture f;
    // This fixture is created without a size, so the starting size is set by hand before the
    // export screen is presented.
    f.window->setFrame({{0, 0}, startingSize});
    f.exportWith({VelmoraPro::ExportType::wav,
                  44100,
                  VelmoraPro::Mp3Type::standard,
                  VelmoraPro::WAVType::standard,
                  2,
                  {}});
    const auto published =
        std::dynamic_pointer_cast<OVAudioPublishedViewController>(f.screen->presentedViewController());
    ASSERT_TRUE(published);
    resize(f);
    // The presented screen must fill the resized window exactly, not keep the size it was opened
    // at.
    EXPECT_EQ(inWindow(published->view()), f.window->bounds());
    expectControlsInsideAndApart(published->view(), "after export");
    expectContentInACentredColumn(published->view(), "after export");
    save(f, "after-export");
    // Dismissed and left to finish first, so that the controller fetched below is the
    // transcription screen and not this one.
    published->dismiss(false);
    TestSupport::runUntilIdle();

    OVBasePackage::presentTranscription(*f.screen, "velmora_pro", "key",
                                        Foundation::URL::fileURL((f.rig.folder / "tone.wav").string()));
    TestSupport::advance(1.0);
    const auto transcription = f.screen->presentedViewController();
    ASSERT_TRUE(transcription);
    // The first half left the window at the size under test. Without going back to the starting
    // size, the next resize would change nothing.
    f.window->setFrame({{0, 0}, startingSize});
    resize(f);
    EXPECT_EQ(inWindow(transcription->view()), f.window->bounds());
    expectControlsInsideAndApart(transcription->view(), "transcription");
    expectContentInACentredColumn(transcription->view(), "transcription");
    save(f, "transcription");
}

// The loaded file's title: where its text is drawn, in window points.
CGRect titleText(MainScreenFixture& f) {
    // The label may be wider than its words, so its frame could touch a button that the text does
    // not. The text is taken as centred in it: a label from 100 to 500 with text 120 wide gives
    // 240 to 360.
    UILabel& title = f.views().label("Evening Session.wav");
    const CGSize text = title.intrinsicContentSize();
    const CGRect frame = inWindow(title);
    return {frame.midX() - text.width / 2, frame.midY() - text.height / 2, text.width, text.height};
}

TEST_P(WindowSizeScreenshots, SideMenuOverTheMainScreenLeavesTheTitleAndEveryRowWhole) {
    MainScreenFixture f(startingSize);
    loadSong(f);
    resize(f);
    EXPECT_FALSE(
        overlap(inWindow(f.views().iconButton(VelmoraPro::MainScreenIcons::menu, "menu")), titleText(f)))
        << "the menu button beside the title " << describe(titleText(f));
    save(f, "main");

    f.views().iconButton(VelmoraPro::MainScreenIcons::menu, "menu").sendActions(UIControlEventTouchUpInside);
    TestSupport::runUntilIdle();
    // Waits a little longer than the slide lasts, so the close button is measured at its final
    // place and not on the way.
    TestSupport::advance(OVMenuViewController::slideDuration + 0.1);
    f.window->layoutIfNeeded();
    auto menu = std::dynamic_pointer_cast<OVMenuViewController>(f.screen->presentedViewController());
    ASSERT_TRUE(menu);
    EXPECT_FALSE(overlap(inWindow(*menu->closeImage), titleText(f)))
        << "the menu's close button " << describe(inWindow(*menu->closeImage)) << " over the title "
        << describe(titleText(f));
    UITableView& rows = *menu->tblView;
    for (int section = 0; section < rows.numberOfSections(); ++section)
        for (int row = 0; row < rows.numberOfRows(section); ++row) {
            // A table keeps cells only for rows in view, so each row is scrolled there and laid
            // out before its cell is asked for; otherwise the cell could be null.
            rows.scrollToRow({section, row}, false);
            f.window->layoutIfNeeded();
            UITableViewCell* cell = rows.cellForRow({section, row});
            ASSERT_TRUE(cell);
            const CGRect inRow = inWindow(*cell);
            for (const auto& part : cell->contentView().subviews()) {
                auto* label = dynamic_cast<UILabel*>(part.get());
                if (!label || label->text().empty())
                    continue;
                // Measured at the label's present width with ample height, so the result is the
                // height the wrapped text asks for. A label 40 high accepts up to 40.5.
                const CGSize needed = label->sizeThatFits({label->bounds().width(), 1000});
                EXPECT_LE(needed.height, label->bounds().height() + 0.5)
                    << "\"" << label->text() << "\" takes more lines than its row shows";
                EXPECT_TRUE(contains(inRow, inWindow(*label)))
                    << "\"" << label->text() << "\" " << describe(inWindow(*label)) << " beyond its row "
                    << describe(inRow);
                if (label->numberOfLines() == 1)
                    EXPECT_TRUE(textFits(*label)) << "\"" << label->text() << "\" is cut";
            }
        }
    // The loop ends at the last row; going back to the top makes the screenshot show the menu as
    // it opens.
    rows.setContentOffset({0, 0}, false);
    save(f, "menu");
}

TEST_P(WindowSizeScreenshots, ReelScreenShowsItsPictureLargeBesideOrAboveItsControls) {
    ReelExportFixture f(40, startingSize);
    auto reel = f.open("toReelExport");
    ASSERT_TRUE(reel);
    // The picture is picked at the starting size, so the resize has to lay out a screen that
    // already shows it.
    f.pick(*reel, f.writePicture("portrait.png", 900, 1600, 1));
    resize(f);
    TestSupport::advance(1.0);
    f.window->layoutIfNeeded();
    const CGRect picture = inWindow(*reel->imageView);
    // The two limits suit the picture's shape: 900 by 1600 scaled to a height of 200 is 112.5
    // wide, just above the 110 asked for.
    EXPECT_GE(picture.height(), 200) << describe(picture);
    EXPECT_GE(picture.width(), 110) << describe(picture);
    expectControlsInsideAndApart(reel->view(), "reel");
    UIView* rows[] = {reel->plotButtonView.get(), reel->plot.get(), reel->fadeView.get(),
                      reel->openPhotosButton.get(), reel->exportButton.get()};
    // Each row is compared with the picture's container, not only the picture, so it may not enter
    // the empty space around it either.
    for (UIView* row : rows)
        EXPECT_FALSE(overlap(inWindow(*reel->imageContainer), inWindow(*row))) << describe(inWindow(*row));
    save(f, "reel");
}

// Runs each of the four tests at each size, 16 in all. The minimum comes from the application's
// own constant, so a changed minimum is tested without an edit here.
INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowSizeScreenshots,
    ::testing::Values(WindowSize{"Minimum", VelmoraPro::MainScreenStyle::minimumWindowSize},
                      WindowSize{"Laptop1280x800", {1280, 800}}, WindowSize{"Wide1600x1000", {1600, 1000}},
                      WindowSize{"Large1920x1200", {1920, 1200}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
