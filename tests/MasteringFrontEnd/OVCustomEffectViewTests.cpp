/*
 * Drives the six-band editor through a window with simulated taps and drags, and checks what it
 * shows and what it tells its owner. The fixture builds the editor, loads the six bands, and turns
 * each handler call into one string in a shared list, while log lines go into a second list. Tests
 * act through the tap, drag and select helpers, then compare those lists and the state of the
 * views. Time moves when a test advances it, so the waits around taps decide whether two taps form
 * a pair and whether an animation has finished.
 */
#include "MasteringFrontEnd/CustomEffect/CustomEffectImages.h"
#include "MasteringFrontEnd/CustomEffect/OVCustomEffectView.h"

#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Views/UIScreen.h"
#include "UIKit/Views/UIWindow.h"

#include "Foundation/Log.h"

#include "support/ScreenshotFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace UIKit;
using namespace OVBasePackage;

namespace {

// The fields stand in the order of the first three arguments of the editor's set call. A band's
// index in the array is also its strip index in the editor.
struct Band {
    float frequency, minFrequency, maxFrequency;
};
// The custom preset's bands as the main screen loads them.
constexpr Band bands[6] = {{50, 20, 1000},    {90, 20, 500},       {350, 200, 1000},
                           {2500, 500, 5000}, {7000, 1000, 20000}, {10000, 20, 20000}};

// A display of `nativeHeight` pixels upright, for the editor's zoom button.
void setDisplay(CGFloat nativeHeight) {
    // The bounds are in points and the scale is 2, so the lengths are half the pixel count. A
    // native height of 1920 gives 960 by 540 points, since 9/32 is half of 9/16.
    UIScreen::main().setScale(2);
    UIScreen::main().setBounds({0, 0, nativeHeight / 2, nativeHeight * 9 / 32});
}

// The editor filling a card of the main screen's size, with every handler recorded as one line.
class OVCustomEffectViewTest : public ::testing::Test {
protected:
    // The width equals the long side in points of the 1920 pixel display set up in the
    // constructor.
    static constexpr CGFloat cardWidth = 960, cardHeight = 480;

    // The order matters. The display is set first because the editor decides at creation whether
    // its zoom button shows, and the log sink must be in place by then to catch the creation
    // message. Handlers are attached after the bands are loaded, and the call list is cleared
    // last, so each test starts with an empty one.
    OVCustomEffectViewTest() {
        setDisplay(1920);
        Foundation::setLogSink([this](const std::string& line) { log.push_back(line); });
        window = std::make_shared<UIWindow>(CGRect{0, 0, cardWidth, cardHeight});
        auto root = std::make_shared<UIView>();
        window->setRootView(root);
        editor = PinnedBaseView::create<OVCustomEffectView>();
        root->addSubview(editor);
        editor->pinEdges(*root);
        for (int i = 0; i < 6; ++i)
            editor->set(bands[i].frequency, bands[i].minFrequency, bands[i].maxFrequency, 0.8f, 0, true, i);
        editor->titleLabel->setText("Custom EQ");
        record();
        window->layoutIfNeeded();
        calls.clear();
    }
    // The sink captures this fixture, so it is removed before the members it writes to are
    // destroyed. The screen is shared by the whole process, and clearing its bounds and scale
    // keeps one test's display out of the next.
    ~OVCustomEffectViewTest() override {
        Foundation::setLogSink(nullptr);
        UIScreen::main().setBounds({});
        UIScreen::main().setScale(0);
    }

    void record() {
        // The inner lambda copies the name because it outlives this call inside the editor. Its
        // value parameter is generic, so floats and bools each pick their own text overload,
        // giving lines such as "gain 2 1.5" or "enabled 4 off".
        const auto band = [this](const std::string& name) {
            return [this, name](auto value, int index) {
                calls.push_back(name + " " + std::to_string(index) + " " + text(value));
            };
        };
        editor->gainChangedHandler = band("gain");
        editor->enabledChangedHandler = band("enabled");
        editor->frequencyChangedHandler = band("frequency");
        editor->qChangedHandler = band("q");
        // The band index comes first in the string although it is the last argument, which gives
        // "input 1 90 20 500" for band 1 at 90 within 20 to 500.
        editor->requestFrequencyInputHandler = [this](float f, float lo, float hi, int index) {
            calls.push_back("input " + std::to_string(index) + " " + text(f) + " " + text(lo) + " " +
                            text(hi));
        };
        // The returned value is the owner's answer on the new zoom state, and a test changes it
        // through zoomAnswer before tapping.
        editor->zoomHandler = [this] {
            calls.push_back("zoom");
            return zoomAnswer;
        };
        // The selection is read while the handler runs, so the string shows whether the editor
        // cleared it before or after telling the owner.
        editor->resetHandler = [this] {
            calls.push_back("reset with selection " + std::to_string(editor->activatedSlider()));
        };
        editor->closeHandler = [this] { calls.push_back("close"); };
        editor->loadHandler = [this] { calls.push_back("load"); };
        editor->saveHandler = [this] { calls.push_back("save"); };
    }
    // The %g format drops trailing zeros and keeps six significant digits, so 700 prints as "700"
    // and 20000 as "20000".
    static std::string text(float v) { return Foundation::stringWithFormat("%g", v); }
    static std::string text(bool v) { return v ? "on" : "off"; }

    // Converts from the view's own coordinates to those of the window, which the touch helpers
    // expect.
    CGPoint centre(const UIView& view) const {
        return view.convertPointToView({view.bounds().midX(), view.bounds().midY()}, window.get());
    }
    // A tap that does not count as the second of a pair.
    void tap(CGPoint point) {
        // The pause comes before the tap and none follows it. A recogniser that waits for a
        // possible second tap is therefore still waiting when this returns, and the caller must
        // advance time to see its result.
        TestSupport::advance(1);
        window->tap(point);
    }
    void tap(const UIView& view) { tap(centre(view)); }
    // Moves in eight equal steps over 0.16 seconds. The last step, 8/8, lands exactly on the
    // target, so lifting the finger there adds no further movement.
    void drag(CGPoint from, CGPoint to) {
        TestSupport::advance(1);
        window->sendTouch(UITouchPhase::began, from);
        for (int i = 1; i <= 8; ++i) {
            TestSupport::advance(0.02);
            window->sendTouch(UITouchPhase::moved,
                              {from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
        }
        window->sendTouch(UITouchPhase::ended, to);
    }
    // The position follows from the slider's current value, so it has to be computed again after
    // each change.
    CGPoint thumb(const UISlider& slider) const {
        const CGRect t = slider.thumbRect(slider.bounds(), slider.trackRect(slider.bounds()), slider.value());
        return slider.convertPointToView({t.midX(), t.midY()}, window.get());
    }
    // The checked access throws on a bad index. A negative band becomes a huge unsigned number and
    // throws as well.
    OVSliderView& strip(int band) const { return *editor->allSliders.at(static_cast<std::size_t>(band)); }
    // Selects a band with a tap on its frequency button and lets the drawer finish opening.
    void select(int band) {
        // The button toggles, so selecting the band that is already selected closes the drawer
        // instead.
        tap(*strip(band).button);
        TestSupport::advance(0.5);
    }
    // Open means that the drawer's bottom edge meets the bottom of its parent within half a point
    // and that it has a real height. A partly risen drawer counts neither as open nor as out of
    // sight.
    bool drawerIsOpen() const {
        const CGRect drawer = editor->drawer->frame();
        // Its rows side by side on this wide card, one above the other on a narrow one.
        return drawer.size.height > 40 &&
               std::abs(drawer.maxY() - editor->drawer->superview()->bounds().size.height) < 0.5;
    }
    bool drawerIsOutOfSight() const {
        return editor->drawer->frame().minY() >= editor->drawer->superview()->bounds().size.height - 0.5;
    }
    // Compares whole lines, not parts of them. The log reaches back to before the editor was
    // created unless a test has cleared it.
    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    // Declared first, so it is built before the window and views and destroyed after them.
    TestSupport::TestRuntime runtime;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<OVCustomEffectView> editor;
    std::vector<std::string> calls;
    std::vector<std::string> log;
    bool zoomAnswer = true;
};

TEST_F(OVCustomEffectViewTest, AFreshEditorShowsSixBandsWithNothingSelected) {
    EXPECT_TRUE(logged("Init from NIB"));
    // The line holds the frequency and the gain that the constructor loaded into band 2.
    EXPECT_TRUE(logged("Setting slider values: 350.0, 0.0"));
    // The position in this list is the band index that handlers report, so the order of the six
    // strips is part of the contract.
    EXPECT_EQ(editor->allSliders,
              (std::vector<OVSliderView*>{editor->slider1, editor->slider2, editor->slider3, editor->slider4,
                                          editor->slider5, editor->slider6}));
    EXPECT_EQ(editor->activatedSlider(), -1);
    EXPECT_TRUE(editor->drawerBottomConstraint->isActive());
    EXPECT_TRUE(drawerIsOutOfSight());
    for (OVSliderView* s : editor->allSliders) {
        EXPECT_EQ(s->button->alpha(), 1.0);
        EXPECT_TRUE(s->isUserInteractionEnabled());
        EXPECT_EQ(s->button->layer().borderWidth(), 1);
        EXPECT_EQ(s->button->layer().cornerRadius(), 4);
    }
    EXPECT_EQ(strip(2).button->currentTitle(), "350");
    EXPECT_EQ(strip(2).qLabel->text(), "Q=0.8");
    EXPECT_EQ(strip(2).gainLevelLabel->text(), "0.0");
    EXPECT_EQ(strip(2).onOffImage->image(), customOnImage());
    std::vector<std::string> titles;
    for (UIButton* b : {editor->resetButton, editor->zoomButton, editor->loadButton, editor->saveButton}) {
        titles.push_back(b->currentTitle());
        EXPECT_EQ(b->backgroundColor(), UIColor::whiteColor());
        EXPECT_EQ(b->titleColorForState(UIControlStateNormal), UIColor::blackColor());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"reset", "zoom", "load", "save"}));
    EXPECT_EQ(editor->frequencySlider->thumbImage(UIControlStateHighlighted).size(),
              editor->qSlider->thumbImage(UIControlStateNormal).size());
}

TEST_F(OVCustomEffectViewTest, TappingABandButtonSelectsItAndLoadsTheDrawerTappingAgainCloses) {
    select(2);
    EXPECT_EQ(editor->activatedSlider(), 2);
    for (int i = 0; i < 6; ++i) {
        const double alpha = i == 2 ? 1.0 : 0.5;
        EXPECT_EQ(strip(i).button->alpha(), alpha) << i;
        EXPECT_EQ(strip(i).slider->alpha(), alpha) << i;
        EXPECT_EQ(strip(i).qLabel->alpha(), alpha) << i;
        EXPECT_EQ(strip(i).isUserInteractionEnabled(), i == 2) << i;
    }
    EXPECT_TRUE(drawerIsOpen());
    EXPECT_EQ(editor->frequencyLabel->text(), "350 Hz");
    // Loading the drawer shows Q with two decimals, while the strip shows one. Dragging the Q
    // slider later changes the drawer's text to one decimal.
    EXPECT_EQ(editor->qLabel->text(), "0.80");
    EXPECT_EQ(editor->frequencySlider->minimumValue(), 200);
    EXPECT_EQ(editor->frequencySlider->maximumValue(), 1000);
    EXPECT_EQ(editor->frequencySlider->value(), 350);
    EXPECT_FLOAT_EQ(editor->qSlider->value(), 0.8f);

    EXPECT_FALSE(window->hitTest(centre(*strip(0).button), nullptr)->isDescendantOf(&strip(0)))
        << "other strips take no touches while a band is selected";

    select(2);
    EXPECT_EQ(editor->activatedSlider(), -1);
    EXPECT_TRUE(drawerIsOutOfSight());
    EXPECT_EQ(strip(0).button->alpha(), 1.0);

    // From a band of a low range to one of a high range the thumb still lands on the frequency.
    select(1);
    // Closes band 1 first, because strip 4 takes no touches while another band is selected.
    select(1);
    select(4);
    // The slider's range has to be replaced before its value. With band 1's maximum of 500 still
    // in place, 7000 would be cut down to 500.
    EXPECT_EQ(editor->frequencySlider->minimumValue(), 1000);
    EXPECT_EQ(editor->frequencySlider->value(), 7000);
    // Selecting and deselecting fill the drawer's sliders without reporting these values as edits.
    EXPECT_TRUE(calls.empty());
}

TEST_F(OVCustomEffectViewTest, TheDrawersRowsLieSideBySideOnAWideEditorAndStackedOnANarrowOne) {
    // The two middle widths sit on either side of the limit: one point less is stacked, and the
    // limit itself is already side by side.
    const struct {
        CGFloat width;
        bool sideBySide;
    } cases[] = {{390, false},
                 {OVCustomEffectView::sideBySideDrawerWidth - 1, false},
                 {OVCustomEffectView::sideBySideDrawerWidth, true},
                 {1920, true}};
    // The band is selected once, so the same open drawer must rearrange itself at each new width.
    select(2);
    for (const auto& c : cases) {
        window->setFrame({0, 0, c.width, cardHeight});
        window->layoutIfNeeded();
        // Brings boxes from different parents into the drawer's coordinates, so that their edges
        // can be compared.
        const auto inDrawer = [&](const UIView& v) {
            return v.convertRectToView(v.bounds(), editor->drawer);
        };
        const CGRect frequencyBox = inDrawer(*editor->fqBox), qBox = inDrawer(*editor->qLabel->superview());
        const CGRect frequencySlider = inDrawer(*editor->frequencySlider),
                     qSlider = inDrawer(*editor->qSlider);
        EXPECT_EQ(frequencyBox.minY() == qBox.minY(), c.sideBySide) << c.width;
        if (c.sideBySide)
            EXPECT_LT(frequencySlider.maxX(), qBox.minX()) << c.width;
        else
            EXPECT_GE(qBox.minY(), frequencyBox.maxY()) << c.width;
        const CGRect drawer = editor->drawer->bounds();
        for (const CGRect& part : {frequencyBox, qBox, frequencySlider, qSlider}) {
            EXPECT_GE(part.minX(), drawer.minX()) << c.width;
            EXPECT_LE(part.maxX(), drawer.maxX()) << c.width;
            EXPECT_GE(part.minY(), drawer.minY()) << c.width;
            EXPECT_LE(part.maxY(), drawer.maxY()) << c.width;
            // A part squeezed to nothing would still pass the four containment checks above, so a
            // minimum width is required too.
            EXPECT_GT(part.width(), 40) << c.width;
        }
        EXPECT_TRUE(drawerIsOpen()) << c.width;
        // The strips end where the drawer begins.
        const CGRect stripFrame = strip(0).convertRectToView(strip(0).bounds(), editor->drawer->superview());
        EXPECT_NEAR(stripFrame.maxY(), editor->drawer->frame().minY(), 0.5) << c.width;
    }
}

TEST_F(OVCustomEffectViewTest, GainSlidersAndSwitchesReportTheirBand) {
    select(2);
    // The drag starts on the frontmost subview of the inner slider. Window coordinates grow
    // downwards, so subtracting 40 moves up and raises the gain.
    const CGPoint from = centre(*strip(2).slider->slider().subviews().back());
    drag(from, {from.x, from.y - 40});
    ASSERT_FALSE(calls.empty());
    // Finding the text at position 0 makes this a prefix test, as the exact gain depends on how
    // far the drag carries the slider.
    EXPECT_EQ(calls.back().rfind("gain 2 ", 0), 0u) << calls.back();
    EXPECT_GT(strip(2).slider->value(), 0.5f);
    EXPECT_EQ(strip(2).gainLevelLabel->text(),
              Foundation::stringWithFormat("%.1f", strip(2).slider->value()));
    EXPECT_EQ(editor->activatedSlider(), 2) << "the selected band's own gain keeps the selection";

    calls.clear();
    // Calls the action directly, since strip 4 receives no touches while band 2 is selected.
    strip(4).onOffTappedAction();
    EXPECT_EQ(calls, (std::vector<std::string>{"enabled 4 off"}));
    EXPECT_EQ(editor->activatedSlider(), -1) << "another band's edit clears the selection";
    EXPECT_EQ(strip(4).onOffImage->image(), customOffImage());

    calls.clear();
    tap(*strip(0).onOffImage);
    const CGPoint low = centre(*strip(0).slider->slider().subviews().back());
    drag(low, {low.x, low.y + 40});
    // Expects the switch first and then at least one gain report. The last one starts with a minus
    // sign, so a band that is switched off still accepts gain changes.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), "enabled 0 off");
    EXPECT_EQ(calls.back().rfind("gain 0 -", 0), 0u) << calls.back();
    EXPECT_EQ(editor->activatedSlider(), -1);
}

TEST_F(OVCustomEffectViewTest, DrawerSlidersEditTheSelectedBand) {
    select(3);
    drag(thumb(*editor->frequencySlider),
         {thumb(*editor->frequencySlider).x + 120, thumb(*editor->frequencySlider).y});
    const float frequency = editor->frequencySlider->value();
    ASSERT_GT(frequency, 2500);
    ASSERT_FALSE(calls.empty());
    // A drag may report many values on the way. The last one must match where the slider ended.
    EXPECT_EQ(calls.back(), "frequency 3 " + text(frequency));
    EXPECT_EQ(editor->frequencyLabel->text(), Foundation::stringWithFormat("%.0f Hz", frequency));
    EXPECT_EQ(strip(3).frequency, frequency);
    EXPECT_EQ(strip(3).button->currentTitle(), Foundation::stringWithFormat("%.0f", frequency));

    calls.clear();
    drag(thumb(*editor->qSlider), {thumb(*editor->qSlider).x + 150, thumb(*editor->qSlider).y});
    const float q = editor->qSlider->value();
    ASSERT_GT(q, 0.8f);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "q 3 " + text(q));
    EXPECT_EQ(editor->qLabel->text(), Foundation::stringWithFormat("%.1f", q));
    EXPECT_EQ(strip(3).qLabel->text(), Foundation::stringWithFormat("Q=%.1f", q));

    // A touch on the drawer's track away from the thumb is not the slider's and selects nothing else.
    const float before = editor->frequencySlider->value();
    tap({editor->frequencySlider->convertPointToView({4, 15}, window.get())});
    EXPECT_EQ(editor->frequencySlider->value(), before);
    EXPECT_EQ(editor->activatedSlider(), 3);
}

TEST_F(OVCustomEffectViewTest, BackgroundTapClearsTheSelectionOrAsksToClose) {
    const CGPoint background = centre(*editor->imageView);
    select(1);
    // With a band selected, the first background tap is spent on clearing the selection. The
    // second finds nothing selected and asks the owner to close.
    tap(background);
    EXPECT_EQ(editor->activatedSlider(), -1);
    EXPECT_TRUE(calls.empty());
    tap(background);
    EXPECT_EQ(calls, (std::vector<std::string>{"close"}));

    // A dimmed strip is background too while another band is selected.
    calls.clear();
    select(5);
    // The disabled strip lets this touch through to the background, so band 5 is deselected and
    // band 0 is not selected in its place.
    tap(*strip(0).button);
    EXPECT_EQ(editor->activatedSlider(), -1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(OVCustomEffectViewTest, DoubleAndRepeatedTapsAskForATypedFrequency) {
    // A quick pair on the frequency button: the first tap selects, the second asks, its lift is swallowed.
    TestSupport::advance(1);
    // Taps the window directly, without the helper's pause, so that the two taps count as a pair.
    window->tap(centre(*strip(1).button));
    window->tap(centre(*strip(1).button));
    EXPECT_EQ(calls, (std::vector<std::string>{"input 1 90 20 500"}));
    EXPECT_EQ(editor->activatedSlider(), 1);
    // The repeat tap sets this flag and the lift that follows uses it up. Were it left set, the
    // next real tap on the button would be lost.
    EXPECT_FALSE(strip(1).ignoreTap);

    // A double tap on the strip's read-outs asks without the single tap ever selecting.
    calls.clear();
    // Band 1 is still selected from the pair above, so this deselects it and strip 4 takes touches
    // again.
    select(1);
    TestSupport::advance(1);
    window->tap(centre(*strip(4).gainLevelLabel));
    window->tap(centre(*strip(4).gainLevelLabel));
    // Waits long enough for a delayed single tap to act, which shows that the double tap really
    // cancelled it.
    TestSupport::advance(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"input 4 7000 1000 20000"}));
    EXPECT_EQ(editor->activatedSlider(), -1);
    // A single one selects once the double tap has failed.
    tap(*strip(4).gainLevelLabel);
    EXPECT_EQ(editor->activatedSlider(), -1) << "waits for the second tap";
    TestSupport::advance(0.5);
    EXPECT_EQ(editor->activatedSlider(), 4);

    calls.clear();
    // Lets the drawer finish opening, so that the label's position is its final one when it is
    // tapped.
    TestSupport::advance(0.5);
    tap(*editor->frequencyLabel);
    EXPECT_EQ(calls, (std::vector<std::string>{"input 4 7000 1000 20000"}));
    EXPECT_TRUE(logged("Frequency label tapped"));
}

TEST_F(OVCustomEffectViewTest, ARepeatTapSwallowsExactlyTheNextButtonTap) {
    strip(3).repeatTappedAction();
    EXPECT_EQ(calls, (std::vector<std::string>{"input 3 2500 500 5000"}));
    // Cleared so that an empty log proves the swallowed tap returned before writing its message.
    log.clear();
    strip(3).buttonTappedAction();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(editor->activatedSlider(), -1);
    strip(3).buttonTappedAction();
    EXPECT_TRUE(logged("Button tapped"));
    EXPECT_EQ(editor->activatedSlider(), 3);
}

TEST_F(OVCustomEffectViewTest, FrequencyLabelAndDrawerSlidersActOnNoBandWhileNothingIsSelected) {
    editor->frequencyLabelTapped();
    // The maximum is raised before the value is set, so that 600 fits the range. The label then
    // follows the slider, though with no band selected no strip changes and nothing is reported.
    editor->frequencySlider->setMaximumValue(1000);
    editor->frequencySlider->setValue(600);
    editor->frequencyChanged();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(editor->frequencyLabel->text(), "600 Hz");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(strip(i).frequency, bands[i].frequency);
}

TEST_F(OVCustomEffectViewTest, TypedFrequenciesReachTheStripAndTheOwner) {
    struct Case {
        // The first is the band in the drawer and the second the band the typed value is meant
        // for. They may differ, and -1 stands for none.
        int selected, band;
        float typed;
        std::vector<std::string> reported;
        std::string title;
    };
    // A typed value is limited to the range of its band: 5000 for band 2 becomes 1000 and 30000
    // for band 5 becomes 20000. Indexes 6 and -1 match no strip, so nothing is reported and the
    // empty title skips the strip check.
    const Case cases[] = {
        {2, 2, 700, {"frequency 2 700"}, "700"},
        {2, 2, 5000, {"frequency 2 1000"}, "1000"},  // the drawer's slider limits it to the band's range
        {-1, 3, 4200, {"frequency 3 4200"}, "4200"}, // a band not in the drawer is reported too
        {2, 5, 30000, {"frequency 5 20000"}, "20000"},
        {2, 6, 700, {}, ""},
        {-1, -1, 700, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.band) + " " + text(c.typed));
        // Reloads the strips in each round, because an earlier case may have changed their
        // frequencies.
        for (int i = 0; i < 6; ++i)
            editor->set(bands[i].frequency, bands[i].minFrequency, bands[i].maxFrequency, 0.8f, 0, true, i);
        // Sets the selection without a tap, and the slider's range is then given by hand to match
        // the band.
        editor->setActivatedSlider(c.selected);
        if (c.selected >= 0)
            editor->frequencySlider->setMinimumValue(bands[c.selected].minFrequency);
        if (c.selected >= 0)
            editor->frequencySlider->setMaximumValue(bands[c.selected].maxFrequency);
        calls.clear();
        editor->updateFrequency(c.typed, c.band);
        EXPECT_EQ(calls, c.reported);
        if (!c.title.empty()) {
            EXPECT_EQ(strip(c.band).button->currentTitle(), c.title);
        }
        // The last case has -1 for both band and selection, so equality alone would wrongly expect
        // a label text.
        if (c.band == c.selected && c.band >= 0) {
            EXPECT_EQ(editor->frequencyLabel->text(), c.title + " Hz");
        }
    }
}

TEST_F(OVCustomEffectViewTest, AFrequencyTypedAfterADoubleTapOnTheSelectedBandIsReported) {
    // The pair's first tap deselects the band, so the typed value is for a band not in the drawer.
    select(2);
    // Replaces the recording handler and answers at once, inside the second tap. The request
    // itself therefore leaves no entry, and the one recorded call is the resulting frequency
    // report.
    editor->requestFrequencyInputHandler = [this](float, float, float, int band) {
        editor->updateFrequency(480, band);
    };
    TestSupport::advance(1);
    window->tap(centre(*strip(2).button));
    window->tap(centre(*strip(2).button));
    EXPECT_EQ(editor->activatedSlider(), -1);
    EXPECT_EQ(calls, (std::vector<std::string>{"frequency 2 480"}));
    EXPECT_EQ(strip(2).button->currentTitle(), "480");
}

TEST_F(OVCustomEffectViewTest, SetLoadsAStripWithoutTouchingTheDrawerOrTheHandlers) {
    select(2);
    // Changes the strip of the selected band while the drawer keeps the values it loaded on
    // selection, 350 Hz and 0.80.
    editor->set(600, 100, 900, 1.25f, -2.5f, false, 2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(editor->frequencyLabel->text(), "350 Hz");
    EXPECT_EQ(editor->qLabel->text(), "0.80");
    EXPECT_EQ(strip(2).button->currentTitle(), "600");
    // 1.25 is exact in binary, so one decimal is a tie, which rounds to the even digit and gives
    // 1.2.
    EXPECT_EQ(strip(2).qLabel->text(), "Q=1.2");
    EXPECT_EQ(strip(2).gainLevelLabel->text(), "-2.5");
    EXPECT_EQ(strip(2).minFrequency, 100);
    EXPECT_EQ(strip(2).maxFrequency, 900);
    EXPECT_EQ(strip(2).onOffImage->image(), customOffImage());
    EXPECT_FALSE(strip(2).isEnabled);
    // Gives an animated slider movement time to settle before the value is read.
    TestSupport::advance(0.5);
    EXPECT_FLOAT_EQ(strip(2).slider->value(), -2.5f);
    EXPECT_TRUE(logged("Setting slider values: 600.0, -2.5"));

    // One index past the end and one below zero. Both calls are logged but change no strip, and
    // band 5, next to the upper limit, keeps its title.
    editor->set(1, 1, 1, 1, 1, true, 6);
    editor->set(1, 1, 1, 1, 1, true, -1);
    EXPECT_TRUE(logged("Setting slider values: 1.0, 1.0"));
    EXPECT_EQ(strip(5).button->currentTitle(), "10000");
}

TEST_F(OVCustomEffectViewTest, ZoomAsksTheOwnerAndGrowsTheBands) {
    const CGFloat defaultHeight = editor->drawer->superview()->frame().size.height;
    tap(*editor->zoomButton);
    EXPECT_EQ(calls, (std::vector<std::string>{"zoom"}));
    // The title follows the owner's answer, here true, and not the tap itself.
    EXPECT_EQ(editor->zoomButton->currentTitle(), "shrink");
    EXPECT_TRUE(editor->zoomedHeightConstraint->isActive());
    EXPECT_FALSE(editor->defaultHeightConstraint->isActive());
    // Lets the height change finish before the panel is measured.
    TestSupport::advance(0.35);
    const CGFloat zoomedHeight = editor->drawer->superview()->frame().size.height;
    EXPECT_GT(zoomedHeight, defaultHeight + 60);
    EXPECT_LE(editor->drawer->superview()->frame().minY(), editor->zoomButton->frame().maxY() + 16)
        << "the zoomed panel rises to just below the buttons";

    zoomAnswer = false;
    tap(*editor->zoomButton);
    EXPECT_EQ(editor->zoomButton->currentTitle(), "zoom");
    editor->updateZoomLabel(true);
    // The two entries come from the two taps on the button, so applying the state directly has
    // added none.
    EXPECT_EQ(calls.size(), 2u) << "the owner's own zoom state is applied without asking";
    EXPECT_TRUE(editor->zoomedHeightConstraint->isActive());
    editor->updateZoomLabel(false);
    TestSupport::advance(0.35);
    EXPECT_TRUE(editor->defaultHeightConstraint->isActive());
    EXPECT_FALSE(editor->zoomedHeightConstraint->isActive());
    EXPECT_DOUBLE_EQ(editor->drawer->superview()->frame().size.height, defaultHeight);
}

TEST_F(OVCustomEffectViewTest, ButtonsShowForTheOwnerAndZoomOnlyOnLargeDisplays) {
    struct Case {
        CGFloat nativeHeight;
        bool zoomShown;
    };
    // The limit lies at 1400 pixels: 1399 hides the zoom button and 1400 shows it.
    for (const Case c : {Case{1334, false}, Case{1399, false}, Case{1400, true}, Case{2160, true}}) {
        SCOPED_TRACE(c.nativeHeight);
        // The display changes after the editor was created, so showButtons must look at the screen
        // again each time.
        setDisplay(c.nativeHeight);
        editor->hideButtons();
        for (UIButton* b : {editor->resetButton, editor->zoomButton, editor->loadButton, editor->saveButton})
            EXPECT_TRUE(b->isHidden());
        editor->showButtons();
        EXPECT_FALSE(editor->resetButton->isHidden());
        EXPECT_FALSE(editor->loadButton->isHidden());
        EXPECT_FALSE(editor->saveButton->isHidden());
        EXPECT_EQ(editor->zoomButton->isHidden(), !c.zoomShown);
        EXPECT_EQ(editor->zoomLeadingConstraint->isActive(), c.zoomShown);
        // Switching the leading constraint moves the frames only once layout has run.
        window->layoutIfNeeded();
        const CGRect zoom = editor->zoomButton->frame(), load = editor->loadButton->frame();
        if (c.zoomShown) {
            EXPECT_DOUBLE_EQ(load.minX() - zoom.maxX(), 8) << "the zoom button leads the row";
        } else {
            EXPECT_EQ(zoom, load) << "the hidden zoom button takes no place of its own";
        }
    }
    editor->hideButtonsExceptReset();
    EXPECT_FALSE(editor->resetButton->isHidden());
    for (UIButton* b : {editor->zoomButton, editor->loadButton, editor->saveButton})
        EXPECT_TRUE(b->isHidden());

    // A new editor is needed here because this checks the choice made at creation, before any call
    // to showButtons.
    setDisplay(1334);
    auto small = PinnedBaseView::create<OVCustomEffectView>();
    EXPECT_TRUE(small->zoomButton->isHidden()) << "hidden from the start on a small display";
    EXPECT_FALSE(small->zoomLeadingConstraint->isActive());
}

TEST_F(OVCustomEffectViewTest, ResetClearsTheSelectionBeforeTellingTheOwnerLoadAndSaveAsk) {
    select(4);
    tap(*editor->resetButton);
    // The -1 was recorded inside the handler, so the selection was already gone when the owner
    // heard of the reset.
    EXPECT_EQ(calls, (std::vector<std::string>{"reset with selection -1"}));
    TestSupport::advance(0.5);
    EXPECT_TRUE(drawerIsOutOfSight());
    tap(*editor->loadButton);
    tap(*editor->saveButton);
    EXPECT_EQ(calls, (std::vector<std::string>{"reset with selection -1", "load", "save"}));
}

TEST_F(OVCustomEffectViewTest, HandlersOfAGoneEditorDoNothing) {
    OVSliderView* kept = &strip(0);
    // Owning the strip keeps it alive after the editor goes. The pointer must be taken while the
    // editor still exists, and the cast is needed because shared_from_this yields a base type.
    auto stripPointer = std::static_pointer_cast<OVSliderView>(kept->shared_from_this());
    // The root view holds the editor as well as the fixture does, so both references have to be
    // dropped.
    editor->removeFromSuperview();
    editor.reset();
    // The strip still has its callbacks, which must notice that the editor is gone instead of
    // reaching into it.
    stripPointer->onOffTappedAction();
    stripPointer->buttonTappedAction();
    EXPECT_TRUE(calls.empty());
}

TEST_F(OVCustomEffectViewTest, Screenshots) {
    // Writes four images and checks that each was rendered. The pixels are not compared with
    // anything.
    const auto folder = TestSupport::screenshotFolder();
    const float gains[6] = {2.5f, -1.0f, -3.0f, 1.5f, 3.5f, 4.0f};
    // Band 1 is switched off, so the images show both states of the switch.
    for (int i = 0; i < 6; ++i)
        editor->set(bands[i].frequency, bands[i].minFrequency, bands[i].maxFrequency, 0.8f, gains[i], i != 1,
                    i);
    editor->showButtons();
    TestSupport::advance(0.5);
    ASSERT_TRUE(renderToPNG(*editor, folder / "ov-custom-effect.png", 2));
    select(2);
    ASSERT_TRUE(renderToPNG(*editor, folder / "ov-custom-effect-drawer.png", 2));
    // The second select closes the drawer again, so the next image shows the zoomed panel without
    // it.
    select(2);
    editor->updateZoomLabel(true);
    TestSupport::advance(0.5);
    ASSERT_TRUE(renderToPNG(*editor, folder / "ov-custom-effect-zoomed.png", 2));
    select(4);
    ASSERT_TRUE(renderToPNG(*editor, folder / "ov-custom-effect-zoomed-drawer.png", 2));
}

} // namespace
