// The plug-in's main screen under the offscreen platform, with the host played by a parameter
// mirror whose writes and bypass changes are recorded: edits write the expected parameters, host
// changes move the screen, hostile indices leave it on a valid page, every page value shows the
// preset the plug-in's sound plays for it, the bypass button cannot stick, and renders at the
// preferred size and larger.
#include "Velmora_Pro_Extension/AudioUnit/ScreenParameters.h"
#include "Velmora_Pro_Extension/UI/AudioUnitViewController.h"
#include "Velmora_Pro_Extension/UI/ExtensionBundle.h"
#include "Velmora_Pro_Extension/UI/ThumbTextSlider.h"

#include "MasteringFrontEnd/Cards/EffectView.h"
#include "MasteringFrontEnd/CustomEffect/OVCustomEffectView.h"
#include "MasteringFrontEnd/CustomEffect/OVSliderView.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Events/UITapGestureRecognizer.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"

#include "support/BuildPaths.h"
#include "support/LV2PluginHost.h"
#include "support/ScreenshotFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <filesystem>
#include <limits>
#include <map>

using namespace UIKit;
using namespace VelmoraExtension;
using OVBasePackage::EffectView;
using OVBasePackage::OVCustomEffectView;
using TestSupport::advance;
using Writes = std::vector<std::pair<uint64_t, float>>;

namespace {

// Values that are no number of a page. The hostile-index test sends both to the mirror, infinity
// with either sign, and expects the screen to stay as it was.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// What the plug-in's sound makes of noise with the page parameter at `selectedFilter` and every
// other control at its default, from the bundle's shared object as a host runs it.
std::vector<float> soundOfPage(float selectedFilter) {
    // Opened on the first call and kept for the whole process, because the descriptor's functions
    // live in it. RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a run,
    // and RTLD_LOCAL keeps the plug-in's symbols from serving libraries loaded later.
    static void* library =
        dlopen((TestSupport::pluginBundlesFolder() / "velmora-pro.lv2/velmora-pro.so").c_str(),
               RTLD_NOW | RTLD_LOCAL);
    // Empty means the plug-in could not be loaded. Callers must check for it, since two empty
    // sounds would compare as equal.
    if (!library)
        return {};
    const auto* descriptor = reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"))(0);
    constexpr uint32_t block = 1024;
    // A fresh instance for each call, so that no filter state from one page's run colours the next
    // one's sound.
    TestSupport::LV2PluginHost plugin(*descriptor, 48000, block);
    plugin.setControl(AUv3FilterParam::selectedFilter, selectedFilter);
    std::vector<float> noise(block), sound;
    // The seed is fixed, so every call feeds the same noise and two results may be compared sample
    // for sample.
    uint32_t seed = 7;
    for (int run = 0; run < 4; ++run) {
        for (float& sample : noise) {
            // The unsigned product wraps at 32 bits, as the generator needs. The upper 24 bits fit
            // a float exactly and give 0 up to just under 1, so the samples run from -0.125 to
            // just under 0.125.
            seed = seed * 1664525u + 1013904223u;
            sample = 0.25f * (float(seed >> 8) / float(1 << 24) - 0.5f);
        }
        // The same noise is passed twice and only output 0 is kept. Four blocks of 1024 frames
        // make 4096 samples, about 85 ms at 48 kHz.
        plugin.run(noise.data(), noise.data(), block);
        sound.insert(sound.end(), plugin.output(0), plugin.output(0) + block);
    }
    return sound;
}

// Plays the host around one screen. Host values go in through the mirror's receiveValue, the
// screen's edits come out through the mirror's writer into `writes`, and the bypass button reports
// to `bypasses`. Both records are in order of arrival, so a test can compare them whole and catch
// a missing, doubled or extra call.
class ExtensionMainScreen : public ::testing::Test {
protected:
    ExtensionMainScreen() {
        // The bundle is named before the clock moves on, because the pages are built during the
        // wait below and take their resources from it.
        useExtensionBundle(TestSupport::pluginBundlesFolder() / "velmora-pro.lv2");
        screen->setParameters(parameters);
        screen->setBypassWriter([this](bool bypass) { bypasses.push_back(bypass); });
        UIViewController::setRootViewController(*window, screen);
        window->layoutIfNeeded();
        advance(0.3); // the pages are built
        // Each test starts from an empty record, whatever setting up the screen wrote.
        writes.clear();
    }
    // A value from the host, and the refreshes it schedules.
    void host(AUv3FilterParam parameter, float value) {
        parameters->receiveValue(uint64_t(parameter), value);
        advance(0);
    }
    // Pages are the scroll view's subviews in page order. at() throws on an index outside them, so
    // a wrong page fails the test instead of reading past the end.
    UIView& page(size_t i) { return *screen->mainScrollView->subviews().at(i); }
    // The cast to a reference throws when the page is of another kind, as page 0, the editor, is
    // reached through editor() instead.
    EffectView& card(size_t i) { return dynamic_cast<EffectView&>(page(i)); }
    OVCustomEffectView& editor() { return dynamic_cast<OVCustomEffectView&>(page(0)); }
    // Filter set 0 is the custom preset, the one the editor's bands change.
    const MasteringModel::MicProperties& customBand(MasteringModel::BandSlot slot) {
        return *screen->filterSets().at(0)->band(slot);
    }
    // Touches are sent in window coordinates, while the button's frame is in those of the toolbar
    // that holds it. The conversion therefore starts at the toolbar, not at the button.
    CGPoint bypassCentre() {
        const CGRect f = screen->bypassButton->frame();
        return screen->toolbar->convertPointToView({f.midX(), f.midY()}, window.get());
    }

    // Declared first, so it is made before the window and the screen and destroyed after them.
    TestSupport::TestRuntime runtime;
    Writes writes;
    std::vector<bool> bypasses;
    // The writer keeps a pointer to the fixture and appends to `writes`, which is declared above
    // it and so outlives the mirror's last reference here.
    std::shared_ptr<AudioToolbox::AUParameterMirror> parameters =
        makeScreenParameters([this](uint64_t address, float value) { writes.emplace_back(address, value); });
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect{0, 0, 420, 620});
    std::shared_ptr<AudioUnitProViewController> screen = std::make_shared<AudioUnitProViewController>();
};

TEST_F(ExtensionMainScreen, EveryEditWritesItsParametersAndNothingElse) {
    // Brings card 4 into view, since the intensity cases tap that card.
    host(AUv3FilterParam::selectedFilter, 4);
    writes.clear();
    // The tap handlers take a recognizer, so an idle one is passed and the cards' methods are
    // called directly.
    auto tap = std::make_shared<UITapGestureRecognizer>([](UIGestureRecognizer&) {});
    // Address 1 is the intensity and 2 the gain. Band k then has four addresses: Q at 4k+3, gain
    // at 4k+4, on or off at 4k+5 and frequency at 4k+6. Band 2's gain is thus 12 and band 5's
    // frequency 26. Band 6 would give 28, but the editor ends at band 5, so nothing may be
    // written.
    const struct {
        const char* edit;
        std::function<void()> make;
        Writes expected;
    } cases[] = {
        {"intensity 3 on the card in view", [&] { card(4).preset3Tapped(*tap); }, {{1, 3}}},
        {"intensity 1 on the card in view", [&] { card(4).preset1Tapped(*tap); }, {{1, 1}}},
        {"the gain slider at 0.5",
         [&] {
             // The value is set first and the handler called by hand, because the handler reads
             // the slider to learn what to write.
             screen->gainSlider->setValue(0.5f);
             screen->gainSliderChanged();
         },
         {{2, 0.5f}}},
        {"the gain slider at its top",
         [&] {
             screen->gainSlider->setValue(10);
             screen->gainSliderChanged();
         },
         {{2, 10}}},
        {"band 2's gain to 3 dB", [&] { editor().gainChangedHandler(3, 2); }, {{12, 3}}},
        {"band 0's Q to 2", [&] { editor().qChangedHandler(2, 0); }, {{3, 2}}},
        {"band 5's frequency to 8000 Hz", [&] { editor().frequencyChangedHandler(8000, 5); }, {{26, 8000}}},
        {"band 1 switched off", [&] { editor().enabledChangedHandler(false, 1); }, {{9, 0}}},
        {"a band the editor does not have", [&] { editor().gainChangedHandler(3, 6); }, {}},
    };
    for (const auto& c : cases) {
        writes.clear();
        c.make();
        advance(0);
        // The whole list is compared, so a second write of the same value fails as much as a wrong
        // address.
        EXPECT_EQ(writes, c.expected) << c.edit;
    }
    // The last gain case left the slider at 10, and the label shows the gain as a percentage.
    EXPECT_EQ(screen->gainSlider->thumbTextLabel->text(), "1000%");
    EXPECT_TRUE(bypasses.empty());
}

TEST_F(ExtensionMainScreen, AnEditorEditChangesTheCustomPresetAndTheResetWritesEveryBand) {
    screen->mainScrollView->setContentOffset({0, 0}, false);
    // The offset is set without a finger or an animation, so the end of the scroll is reported by
    // hand. The active preset is checked to follow it.
    screen->scrollViewDidEndDecelerating(*screen->mainScrollView);
    advance(0);
    EXPECT_EQ(screen->activeFilterIndex(), 0);
    editor().gainChangedHandler(3, 2);
    advance(0);
    // The editor's band 2 is peaking2, because band 0 is the low shelf and band 1 is peaking1.
    EXPECT_EQ(customBand(MasteringModel::BandSlot::peaking2).gain, 3);

    writes.clear();
    editor().resetHandler();
    advance(0);
    Writes expected;
    const float frequencies[] = {50, 90, 350, 2500, 7000, 10000};
    // The reset writes four values a band, in the order Q, frequency, gain, enabled, which is not
    // the order of the addresses. Band 0 gives 3, 6, 4, 5 and band 5 gives 23, 26, 24, 25, so 24
    // writes in all. The comparison depends on this order.
    for (uint64_t k = 0; k < 6; ++k)
        for (const auto& w :
             Writes{{4 * k + 3, 0.8f}, {4 * k + 6, frequencies[k]}, {4 * k + 4, 0}, {4 * k + 5, 1}})
            expected.push_back(w);
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(customBand(MasteringModel::BandSlot::peaking2).gain, 0);
    // The plug-in's editor offers only its reset.
    EXPECT_FALSE(editor().resetButton->isHidden());
    EXPECT_TRUE(editor().loadButton->isHidden());
    EXPECT_TRUE(editor().zoomButton->isHidden());
    EXPECT_TRUE(editor().saveButton->isHidden());
}

TEST_F(ExtensionMainScreen, AHostChangeMovesTheScreenToMatch) {
    host(AUv3FilterParam::selectedFilter, 4);
    EXPECT_EQ(screen->frontPage(), 4);
    EXPECT_EQ(screen->activeFilterIndex(), 4);
    host(AUv3FilterParam::selectedPreset, 3);
    // One more turn of the loop on top of the one in host(), before the card's intensity is read.
    advance(0);
    EXPECT_EQ(card(4).preset, 3);
    host(AUv3FilterParam::gain, 2.5f);
    EXPECT_FLOAT_EQ(screen->gainSlider->value(), 2.5f);
    EXPECT_EQ(screen->gainSlider->thumbTextLabel->text(), "250%");
    // The parameter names count bands from 1 and the editor from 0, so customEQ2 is peaking1 and
    // the slider at index 1.
    host(AUv3FilterParam::customEQ2_Gain, -3);
    EXPECT_EQ(customBand(MasteringModel::BandSlot::peaking1).gain, -3);
    EXPECT_EQ(editor().allSliders.at(1)->gainLevelLabel->text(), "-3.0");
    host(AUv3FilterParam::customEQ1_Enabled, 0.4f);
    EXPECT_TRUE(customBand(MasteringModel::BandSlot::lowShelf).enabled) << "any value above 0 is on";
    host(AUv3FilterParam::customEQ1_Enabled, 0);
    EXPECT_FALSE(customBand(MasteringModel::BandSlot::lowShelf).enabled);
    // A fraction is cut off, not rounded: 2.9 is page 2.
    host(AUv3FilterParam::selectedFilter, 2.9f);
    EXPECT_EQ(screen->frontPage(), 2);
    EXPECT_TRUE(writes.empty()) << "what the host set is never written back";
}

TEST_F(ExtensionMainScreen, HostileIndicesLeaveTheScreenOnAValidPage) {
    host(AUv3FilterParam::selectedFilter, 5);
    // The cases run on the same screen and build on each other, so each row gives the state after
    // all rows up to it. Values that are not finite change nothing. Finite ones are moved into
    // range: intensity -1 becomes 1 and 99 becomes 3, page -1 becomes 0 and 99 becomes 17, the
    // last of 18.
    const struct {
        AUv3FilterParam parameter;
        float value;
        long page;
        int intensity;
    } cases[] = {
        {AUv3FilterParam::selectedFilter, nan, 5, 2},       {AUv3FilterParam::selectedFilter, infinity, 5, 2},
        {AUv3FilterParam::selectedFilter, -infinity, 5, 2}, {AUv3FilterParam::selectedPreset, -1, 5, 1},
        {AUv3FilterParam::selectedPreset, 99, 5, 3},        {AUv3FilterParam::selectedPreset, nan, 5, 3},
        {AUv3FilterParam::selectedPreset, infinity, 5, 3},  {AUv3FilterParam::selectedFilter, 17, 17, 3},
        {AUv3FilterParam::selectedFilter, -1, 0, 3},        {AUv3FilterParam::selectedFilter, 99, 17, 3},
    };
    for (const auto& c : cases) {
        host(c.parameter, c.value);
        advance(0);
        const long page = screen->frontPage();
        EXPECT_EQ(page, c.page) << uint64_t(c.parameter) << " = " << c.value;
        EXPECT_TRUE(page >= 0 && page < long(screen->filterSets().size()));
        // `this->` is needed because the local page number hides the method. The intensity is
        // compared only where the page is an EffectView.
        if (auto* shown = dynamic_cast<EffectView*>(&this->page(size_t(page)))) {
            EXPECT_EQ(shown->preset, c.intensity) << uint64_t(c.parameter) << " = " << c.value;
        }
    }
}

TEST_F(ExtensionMainScreen, ForEveryPageValueTheScreenShowsThePresetTheSoundPlays) {
    // Holds the sound of each page shown, rendered once from the page's whole number and compared
    // with the sound of every value that leads to that page.
    std::map<long, std::vector<float>> soundOfShownPage;
    for (float value : {0.0f, 0.5f, 1.0f, 9.0f, 16.99f, 17.0f, 17.5f, 18.0f, 500.0f, 999.5f, 1000.0f}) {
        // Starting from page 5 makes each value a real change. None of the values belongs to page
        // 5, so one that was ignored would leave the screen there and add a sixth page to the map.
        host(AUv3FilterParam::selectedFilter, 5);
        host(AUv3FilterParam::selectedFilter, value);
        const long shown = screen->frontPage();
        ASSERT_TRUE(shown >= 0 && shown < long(screen->filterSets().size())) << value;
        EXPECT_EQ(screen->activeFilterIndex(), shown) << value;
        auto& expected = soundOfShownPage[shown];
        if (expected.empty())
            expected = soundOfPage(float(shown));
        ASSERT_FALSE(expected.empty());
        // Exact equality is fair here, as both runs use a new plug-in and the same noise. For
        // 16.99 the screen shows page 16, so the sound at 16.99 must be that at 16. Everything
        // from 17 up to 1000 must sound like 17.
        EXPECT_TRUE(soundOfPage(value) == expected) << value << " shows page " << shown;
    }
    EXPECT_EQ(soundOfShownPage.size(), 5u) << "pages 0, 1, 9, 16 and 17";
    EXPECT_TRUE(writes.empty()) << "what the host set is never written back";
}

TEST_F(ExtensionMainScreen, TheBypassHeldAndReleasedSwitchesTheHostTwiceAndCannotStick) {
    // A gain other than 1 makes both halves visible: the label must read 100% while the button is
    // held, and the slider must return to 2 afterwards.
    host(AUv3FilterParam::gain, 2);
    const CGPoint inside = bypassCentre();
    const struct {
        const char* gesture;
        std::vector<std::pair<UITouchPhase, CGPoint>> touches;
    } cases[] = {
        {"released inside", {{UITouchPhase::began, inside}, {UITouchPhase::ended, inside}}},
        {"dragged off and released outside",
         {{UITouchPhase::began, inside},
          {UITouchPhase::moved, {inside.x, 40}},
          {UITouchPhase::ended, {inside.x, 40}}}},
        {"cancelled", {{UITouchPhase::began, inside}, {UITouchPhase::cancelled, inside}}},
    };
    for (const auto& c : cases) {
        bypasses.clear();
        writes.clear();
        // Only the first touch is sent here, so that the held state can be checked before the loop
        // below sends the rest of the gesture.
        window->sendTouch(c.touches.front().first, c.touches.front().second);
        advance(0);
        EXPECT_EQ(bypasses, std::vector<bool>{true}) << c.gesture;
        EXPECT_FALSE(screen->gainSlider->isEnabled()) << c.gesture;
        EXPECT_EQ(screen->gainSlider->thumbTextLabel->text(), "100%") << c.gesture;
        for (size_t i = 1; i < c.touches.size(); ++i)
            window->sendTouch(c.touches[i].first, c.touches[i].second);
        advance(0);
        // However the gesture ends, exactly one release must follow the press. Without it the host
        // would be left bypassed.
        EXPECT_EQ(bypasses, (std::vector<bool>{true, false})) << c.gesture;
        EXPECT_TRUE(screen->gainSlider->isEnabled()) << c.gesture;
        EXPECT_FLOAT_EQ(screen->gainSlider->value(), 2) << c.gesture;
        EXPECT_TRUE(writes.empty()) << c.gesture << ": the gain parameter stays the host's";
    }
}

TEST_F(ExtensionMainScreen, TheToolbarsControlsStayInsideTheScreenWithItsMargin) {
    const CGFloat margin = 12;
    const CGRect screenBounds = window->bounds();
    for (const auto& control : screen->toolbar->subviews()) {
        const CGRect f = control->frame();
        // Both corners are converted to window coordinates, because the margin is measured from
        // the window's edges. The top is held to the toolbar's own edge, without a margin.
        const CGPoint topLeft = screen->toolbar->convertPointToView({f.minX(), f.minY()}, window.get());
        const CGPoint bottomRight = screen->toolbar->convertPointToView({f.maxX(), f.maxY()}, window.get());
        EXPECT_GE(topLeft.x, margin);
        EXPECT_GE(topLeft.y, screen->toolbar->frame().minY());
        EXPECT_LE(bottomRight.x, screenBounds.width() - margin);
        EXPECT_LE(bottomRight.y, screenBounds.height() - margin);
    }
}

TEST_F(ExtensionMainScreen, ParametersHandedOverAgainAreFollowedAndAGoneScreenHearsNothing) {
    // No edit is made through these parameters, so they need no writer.
    auto again = makeScreenParameters(nullptr);
    screen->setParameters(again);
    again->receiveValue(uint64_t(AUv3FilterParam::selectedFilter), 6);
    advance(0);
    EXPECT_EQ(screen->frontPage(), 6);
    parameters->receiveValue(uint64_t(AUv3FilterParam::selectedFilter), 2);
    advance(0);
    EXPECT_EQ(screen->frontPage(), 6) << "the old parameters are no longer followed";

    std::weak_ptr<AudioUnitProViewController> gone = screen;
    // The window lets go of the screen first, then the fixture. The weak pointer is then expired
    // only if nothing else, such as an observer in either mirror, still owns the screen.
    UIViewController::setRootViewController(*window, nullptr);
    screen.reset();
    ASSERT_TRUE(gone.expired());
    // An observer left behind would now call into a destroyed screen. There is nothing to compare,
    // and the test passes by getting through this step.
    again->receiveValue(uint64_t(AUv3FilterParam::selectedFilter), 3);
    advance(0);
}

TEST_F(ExtensionMainScreen, AtRestTheScreenAsksForNoLayoutAndNoDrawing) {
    // A window's every drawing lays the views out first: a view that asked for layout or drawing
    // again from its own layout would keep the window painting while nothing changes.
    host(AUv3FilterParam::gain, 2.5f);
    host(AUv3FilterParam::selectedFilter, 3);
    window->layoutIfNeeded();
    // Lets animations and pending refreshes from the two host changes end before counting starts.
    advance(1);
    window->layoutIfNeeded();
    int requests = 0;
    window->layer().setDisplayObserver([&](const CGRect*) { ++requests; });
    for (int pass = 0; pass < 3; ++pass) {
        window->layoutIfNeeded();
        advance(0.1);
    }
    // The observer refers to a local counter, while the window lives until the fixture is
    // destroyed, so it is taken off before the test returns.
    window->layer().setDisplayObserver(nullptr);
    EXPECT_EQ(requests, 0);
    EXPECT_FALSE(screen->gainSlider->needsLayout());
}

TEST_F(ExtensionMainScreen, TooSmallAWindowShowsTheMessageInPlaceOfThePages) {
    // The smallest window that shows the pages is 300 by 250: one point less either way brings the
    // message. The same window is resized throughout, so the last two rows also prove that the
    // pages come back.
    const struct {
        CGFloat width, height;
        bool tooSmall;
    } cases[] = {{299, 400, true}, {300, 249, true}, {300, 250, false}, {420, 620, false}};
    for (const auto& c : cases) {
        window->setFrame({0, 0, c.width, c.height});
        window->layoutIfNeeded();
        advance(0);
        EXPECT_EQ(screen->mainScrollView->isHidden(), c.tooSmall) << c.width << "x" << c.height;
        EXPECT_EQ(screen->toolbar->isHidden(), c.tooSmall) << c.width << "x" << c.height;
        EXPECT_EQ(screen->tooSmallMessage->isHidden(), !c.tooSmall) << c.width << "x" << c.height;
    }
}

TEST_F(ExtensionMainScreen, EveryBandButtonShowsItsWholeFrequencyDownToTheNarrowestWindow) {
    for (const CGFloat width : {300.0, 420.0, 640.0}) {
        window->setFrame({0, 0, width, 380});
        window->layoutIfNeeded();
        // The editor must be the page in view, and the layout after it gives its buttons their
        // sizes for this width.
        host(AUv3FilterParam::selectedFilter, 0);
        window->layoutIfNeeded();
        for (OVBasePackage::OVSliderView* strip : editor().allSliders) {
            const UILabel& title = strip->button->titleLabel();
            ASSERT_FALSE(title.text().empty());
            TextStyle drawn;
            // The text is measured in the font the label shrinks it to, not the one it was given,
            // since that is what is drawn.
            drawn.font = title.fittedFont();
            EXPECT_TRUE(textFitsWidth(title.attributedText(), drawn, title.bounds().width()))
                << width << " points wide: \"" << title.text() << "\" overprints its button";
            const CGRect inButton = title.convertRectToView(title.bounds(), strip->button);
            // Clear of the button's border.
            EXPECT_GE(inButton.minX(), 2) << width << ": " << title.text();
            EXPECT_LE(inButton.maxX(), strip->button->bounds().width() - 2) << width << ": " << title.text();
        }
    }
}

TEST_F(ExtensionMainScreen, Screenshots) {
    const auto folder = TestSupport::screenshotFolder();
    const struct {
        CGFloat width, height;
        const char* size;
    } sizes[] = {{300, 380, "preferred"}, {640, 760, "large"}};
    for (const auto& s : sizes) {
        window->setFrame({0, 0, s.width, s.height});
        window->layoutIfNeeded();
        host(AUv3FilterParam::selectedFilter, 3);
        host(AUv3FilterParam::selectedPreset, 3);
        advance(0);
        EXPECT_TRUE(renderToPNG(*window, folder / (std::string("plugin-main-card-") + s.size + ".png"), 2));
        host(AUv3FilterParam::selectedFilter, 0);
        EXPECT_TRUE(renderToPNG(*window, folder / (std::string("plugin-main-editor-") + s.size + ".png"), 2));
        host(AUv3FilterParam::selectedFilter, 3);
        // The press is called directly and held while the picture is taken. The release after it
        // lets the next size start without bypass.
        screen->bypassPressed();
        EXPECT_TRUE(renderToPNG(*window, folder / (std::string("plugin-main-bypass-") + s.size + ".png"), 2));
        screen->bypassReleased();
    }
}

} // namespace
