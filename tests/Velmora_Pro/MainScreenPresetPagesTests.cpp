/*
 * Exercises the paged presets of the main screen against an audio engine: page 0 is the custom
 * band editor, pages 1 to 17 are preset cards. The fixture supplies a noise file, ways to reach a
 * page and save its bands, and an offline render. Tests act through the views' handlers, gestures
 * or window events, let time pass, and then read the log, the filter nodes, the user defaults or
 * the stored presets. Where a test reads what the engine did, it first waits for the filter
 * activations, because an earlier read could still show the previous preset.
 */
#include "MainScreenFixture.h"

#include "MasteringFrontEnd/Cards/EffectView.h"
#include "MasteringFrontEnd/CustomEffect/OVCustomEffectView.h"
#include "MasteringModel/Presets/FilterConstructor.h"
#include "OVBasePackage/Presets/OVLoadPresetViewController.h"
#include "OVBasePackage/Presets/OVPresetStruct.h"
#include "OVBasePackage/Presets/OVSavePresetViewController.h"
#include "UIKit/Events/UILongPressGestureRecognizer.h"
#include "Velmora_Pro/MainScreen/MainScreenSettings.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

using namespace UIKit;
using namespace OVBasePackage;
using namespace VelmoraPro;

namespace {

struct PagesFixture : MainScreenFixture {
    Foundation::URL song;

    PagesFixture() {
        // The seed is fixed, so the noise repeats from run to run. The lambda is mutable because
        // the generator it holds advances with each sample it produces.
        song = writeFile("noise.wav", 2, 22050, [random = std::mt19937(5)](uint32_t, uint32_t) mutable {
            return std::uniform_real_distribution<float>(-0.2f, 0.2f)(random);
        });
    }
    // Brings the screen to the state most tests start from: shown, tutorial gone, file loaded. The
    // wait comes last so that activations caused by the load are finished before a test counts log
    // entries or looks at filter nodes.
    void load() {
        show();
        dismissTutorial();
        screen->setImportedFileToProcess(song);
        finishLoading();
        engine->waitForFilterActivations();
    }
    // The page of a preset: the screen shows the presets in the order they are built, each page
    // under its preset's title.
    long pageOf(const std::string& identifier) const {
        // A preset's index in the built list is also its page. The result is -1 for an unknown
        // identifier, for a card whose title differs, and for index 0. Testing i > 0 first
        // matters: page 0 holds the editor, so card(0) is null and reading its title label would
        // fail.
        const auto presets = MasteringModel::FilterConstructor::buildFilters();
        for (size_t i = 0; i < presets.size(); ++i)
            if (presets[i]->identifier == identifier)
                return i > 0 && card(long(i))->titleLabel->text() == presets[i]->title ? long(i) : -1;
        return -1;
    }
    void scrollTo(long page) {
        // The offset is the page number times the visible width: at a width of 320, page 3 starts
        // at x = 960. It is set without animation, then the paging is settled and the engine
        // awaited, so callers can check the activated page at once.
        screen->mainScrollView->setContentOffset(
            {screen->mainScrollView->bounds().size.width * CGFloat(page), 0}, false);
        settlePages();
        TestSupport::runUntilIdle();
        engine->waitForFilterActivations();
    }
    // Null for page 0, whose subview is the editor and not a card. The page must be a valid index:
    // it is converted to size_t, where a negative value becomes a huge one.
    std::shared_ptr<EffectView> card(long page) const {
        return std::dynamic_pointer_cast<EffectView>(screen->mainScrollView->subviews()[size_t(page)]);
    }
    std::shared_ptr<OVCustomEffectView> editor() const {
        return std::dynamic_pointer_cast<OVCustomEffectView>(screen->mainScrollView->subviews()[0]);
    }
    // The editor's strip of band `index` (0 low shelf, 1 … 4 peaking, 5 high shelf).
    OVSliderView& strip(int index) const { return *editor()->allSliders[size_t(index)]; }
    // The active page's bands as the screen saves them, through the editor's save action, as a
    // user preset called `name`.
    std::vector<OVPreset> savedBands(const std::string& name) {
        // Follows the path a user takes: the save action presents the save screen, and calling its
        // completion handler stands for entering a name. The bands are then read back from the
        // stored presets. The first preset with a matching name is returned, so a test that saves
        // twice needs two names, as with "edited" and "reset" below.
        editor()->saveHandler();
        TestSupport::advance(0.5);
        auto save = std::dynamic_pointer_cast<OVSavePresetViewController>(screen->presentedViewController());
        // Throws because GoogleTest's ASSERT macros return without a value and so cannot be used
        // in a function that returns a vector.
        if (!save)
            throw std::runtime_error("the save screen did not open");
        save->completionHandler(name);
        TestSupport::advance(2.0); // the completion box comes and goes
        for (const auto& preset : loadAllPresets())
            if (preset->name == name)
                return preset->filterSet;
        throw std::runtime_error("no preset saved as " + name);
    }
    // The intensity and the preset of the engine's last activation, as it logs them.
    std::string lastIntensity() const { return lastLogged("With preset: "); }
    // Like lastIntensity, this yields the logged text with its prefix, so tests compare with
    // "Activating filter: rock" and not with "rock" alone.
    std::string lastPreset() const { return lastLogged("Activating filter: "); }

    // The loaded file rendered offline through the engine as it stands, interleaved.
    static std::vector<float> render(VLAudioEngine& engine, const std::filesystem::path& path) {
        using namespace AVFoundation;
        {
            // Stereo 32-bit float samples avoid rounding to an integer format, which matters
            // because two renders are later compared for exact equality.
            AVAudioSettings settings{{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
                                     {AVSampleRateKey, 44100.0},
                                     {AVNumberOfChannelsKey, int64_t(2)},
                                     {AVLinearPCMBitDepthKey, int64_t(32)},
                                     {AVLinearPCMIsFloatKey, true}};
            auto file = AVAudioFile::forWriting(Foundation::URL::fileURL(path.string()), settings);
            // Playback position is part of the engine's state, so it goes back to the start first;
            // otherwise the render would depend on what was played before. Starting playback is
            // left to the callback handed to renderToFile. The file is closed and its writer
            // released at the end of this block, before the same path is opened for reading.
            engine.rewind();
            engine.renderToFile(*file, 4096, engine.duration(), [&engine] { engine.play(); }, {});
            file->close();
        }
        auto buffer = readWholeFile(Foundation::URL::fileURL(path.string()));
        std::vector<float> samples;
        // Two frames become L0, R0, L1, R1, so the result holds twice frameLength values. Channel
        // 1 is read unconditionally, which relies on the two channels set above.
        for (uint32_t n = 0; n < buffer->frameLength(); ++n)
            samples.insert(samples.end(), {buffer->channelData(0)[n], buffer->channelData(1)[n]});
        engine.stop();
        return samples;
    }
};

} // namespace

TEST(MainScreenPresetPages, FreshInstallShowsIntensityTwoAndStartsOnTheCustomPage) {
    PagesFixture f;
    f.show();
    f.engine->waitForFilterActivations();
    // One editor plus seventeen cards, which is why the loop below runs from 1 to 17.
    EXPECT_EQ(f.screen->mainScrollView->subviews().size(), 18u);
    EXPECT_TRUE(f.editor());
    for (long page = 1; page < 18; ++page)
        EXPECT_EQ(f.card(page)->preset, 2) << page;
    EXPECT_EQ(f.lastActivatedPage(), 0);
    EXPECT_EQ(f.lastPreset(), "Activating filter: custom");
    EXPECT_EQ(f.lastIntensity(), "With preset: 2");
    EXPECT_EQ(Foundation::UserDefaults::standard().integerForKey(MainScreenSettings::lastSelectedFilterIndex),
              0);
}

TEST(MainScreenPresetPages, IntensityIsStoredPerPresetAppliedAndKeptForTheNextLaunch) {
    PagesFixture f;
    f.load();
    const long rock = f.pageOf("rock");
    f.scrollTo(rock);
    EXPECT_EQ(f.lastActivatedPage(), rock);
    EXPECT_EQ(f.lastPreset(), "Activating filter: rock");
    // Calls the card's tap action directly; the blank recogniser merely fills its parameter.
    f.card(rock)->preset3Tapped(*std::make_shared<UITapGestureRecognizer>());
    TestSupport::runUntilIdle();
    f.engine->waitForFilterActivations();
    // The key is made of a fixed prefix and the preset's identifier, which gives rock an entry of
    // its own.
    EXPECT_EQ(Foundation::UserDefaults::standard().integerForKey("lastSelectedPreset_rock"), 3);
    EXPECT_EQ(f.lastPreset(), "Activating filter: rock");
    EXPECT_EQ(f.lastIntensity(), "With preset: 3");

    // The custom page takes the intensity of the card shown last.
    f.scrollTo(0);
    EXPECT_EQ(f.lastPreset(), "Activating filter: custom");
    EXPECT_EQ(f.lastIntensity(), "With preset: 3");

    // The next launch: a new screen reads the stored intensity and page.
    auto next = std::make_shared<MainViewController>(f.engine);
    next->loadViewIfNeeded();
    EXPECT_EQ(std::dynamic_pointer_cast<EffectView>(next->mainScrollView->subviews()[size_t(rock)])->preset,
              3);
    // The neighbouring card still shows the default 2, so the 3 was kept for rock alone. This
    // needs rock not to be the last page.
    EXPECT_EQ(
        std::dynamic_pointer_cast<EffectView>(next->mainScrollView->subviews()[size_t(rock) + 1])->preset, 2);
}

TEST(MainScreenPresetPages, RenderOfRockAtThreeWithAGainEditEqualsTheEngineChainForThoseSettings) {
    PagesFixture f;
    f.load();
    const long rock = f.pageOf("rock");
    f.scrollTo(rock);
    f.card(rock)->preset3Tapped(*std::make_shared<UITapGestureRecognizer>());
    TestSupport::runUntilIdle();
    // Setting a slider's value in code does not send its action, so the value-changed event is
    // sent by hand to make the screen react.
    f.views().gainSlider().setValue(0.75f);
    f.views().gainSlider().sendActions(UIControlEventValueChanged);
    f.engine->waitForFilterActivations();
    const auto screenRender = PagesFixture::render(*f.engine, f.rig.folder / "screen.wav");

    // The same settings made directly on an engine of its own.
    VLAudioEngine reference;
    reference.construct();
    ASSERT_TRUE(reference.activatePlayer(f.song));
    const auto presets = MasteringModel::FilterConstructor::buildFilters();
    // The page number serves as the index into a freshly built list, which pageOf has already
    // matched by identifier and title.
    reference.activateFilter(*presets[size_t(rock)], 3);
    // The automatic gain the screen set.
    EngineInternals::preGainBooster(reference)->setLeftGain(
        EngineInternals::preGainBooster(*f.engine)->leftGain());
    EngineInternals::preGainBooster(reference)->setRightGain(
        EngineInternals::preGainBooster(*f.engine)->rightGain());
    // The slider position of 0.75 has to reach the booster as a gain of 3 on both channels, or the
    // renders would not match.
    EngineInternals::booster(reference)->setLeftGain(3.0f);
    EngineInternals::booster(reference)->setRightGain(3.0f);
    const auto referenceRender = PagesFixture::render(reference, f.rig.folder / "reference.wav");

    // Equal sizes are required first because the loop indexes both renders with one counter.
    ASSERT_EQ(screenRender.size(), referenceRender.size());
    ASSERT_GT(screenRender.size(), 40000u);
    // Keeps the largest absolute difference and the largest absolute reference sample. The
    // difference must be exactly zero, so a single deviating sample fails the test. The level is
    // checked too, because two silent renders would also show no difference.
    double difference = 0, level = 0;
    for (size_t i = 0; i < screenRender.size(); ++i) {
        difference = std::max(difference, double(std::fabs(screenRender[i] - referenceRender[i])));
        level = std::max(level, double(std::fabs(referenceRender[i])));
    }
    EXPECT_EQ(difference, 0);
    EXPECT_GT(level, 0.1) << "the render carries the file";
}

TEST(MainScreenPresetPages, LongPressComparesWithTheUnequalisedSoundWhileItLasts) {
    PagesFixture f;
    f.load();
    const long rock = f.pageOf("rock");
    f.scrollTo(rock);
    const auto& press = f.card(rock)->imageView->gestureRecognizers();
    ASSERT_EQ(press.size(), 1u);
    auto recognizer = std::dynamic_pointer_cast<UILongPressGestureRecognizer>(press.front());
    ASSERT_TRUE(recognizer);
    EXPECT_EQ(recognizer->minimumPressDuration, 0.25);
    // The editor carries its long press as the last of its recognisers, with a longer delay than
    // the cards: 0.4 against 0.25.
    EXPECT_EQ(std::dynamic_pointer_cast<UILongPressGestureRecognizer>(f.editor()->gestureRecognizers().back())
                  ->minimumPressDuration,
              0.4);

    // Adds nothing but public access to setState, so the test can name the states itself instead
    // of simulating touches.
    struct StateRecognizer : UILongPressGestureRecognizer {
        using UILongPressGestureRecognizer::setState;
    };
    // The recogniser's own action tells the screen.
    auto& pressed = static_cast<StateRecognizer&>(*recognizer);
    // The trailing space matters. This counts page activations, logged as "Activating filter " and
    // more, while lastPreset looks for "Activating filter:" with a colon. During the hold the
    // colon entry changes to an empty name and this count stays put.
    const size_t activations = f.logCount("Activating filter ");
    pressed.setState(UIGestureRecognizerState::began);
    TestSupport::advance(0.3);
    EXPECT_TRUE(f.engine->nodes().peakingFilter1->isBypassed());
    EXPECT_TRUE(f.engine->nodes().lowShelfFilter->isBypassed());
    EXPECT_EQ(f.screen->mainScrollView->alpha(), 0.5);
    EXPECT_EQ(f.lastPreset(), "Activating filter: ") << "the engine runs an empty preset";
    EXPECT_EQ(f.logCount("Activating filter "), activations) << "no page is active while held";

    pressed.setState(UIGestureRecognizerState::ended);
    TestSupport::advance(0.3);
    f.engine->waitForFilterActivations();
    EXPECT_FALSE(f.engine->nodes().peakingFilter1->isBypassed());
    EXPECT_EQ(f.screen->mainScrollView->alpha(), 1);
    // Letting go activates the page once, not twice, and the checks below show it is rock again.
    EXPECT_EQ(f.logCount("Activating filter "), activations + 1);
    EXPECT_EQ(f.lastActivatedPage(), rock);
    EXPECT_EQ(f.lastPreset(), "Activating filter: rock");
}

TEST(MainScreenPresetPages, CustomBandEditsChangeTheActivePresetAndResetRestoresIt) {
    PagesFixture f;
    f.load();
    auto editor = f.editor();
    // The handlers take the value first and the band index second, so this sets band 2 to a gain
    // of 4.5. Band 2 shows up below as peakingFilter2 and as edited[2], and band 5 as the high
    // shelf. Values such as 4.5 and 2.5 are exact in binary, so comparing them after a float
    // parameter is sound.
    editor->gainChangedHandler(4.5f, 2);
    editor->qChangedHandler(2.5f, 2);
    editor->frequencyChangedHandler(700, 2);
    editor->enabledChangedHandler(false, 5);
    editor->gainChangedHandler(3, 9); // no such band: nothing changes, the preset is applied again
    f.engine->waitForFilterActivations();
    EXPECT_TRUE(f.engine->nodes().highShelfFilter->isBypassed());
    EXPECT_EQ(f.engine->nodes().peakingFilter2->frequency(), 700);
    const auto edited = f.savedBands("edited");
    ASSERT_EQ(edited.size(), 6u);
    EXPECT_EQ(edited[2].gain, 4.5);
    EXPECT_EQ(edited[2].q, 2.5);
    EXPECT_EQ(edited[2].frequency, 700);
    EXPECT_FALSE(edited[5].enabled);

    editor->resetHandler();
    f.engine->waitForFilterActivations();
    EXPECT_FALSE(f.engine->nodes().highShelfFilter->isBypassed());
    const auto reset = f.savedBands("reset");
    ASSERT_EQ(reset.size(), 6u);
    // The built-in centre or corner frequencies, one per band in strip order.
    const double frequencies[] = {50, 90, 350, 2500, 7000, 10000};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(reset[size_t(i)].frequency, frequencies[i]);
        // Exact equality holds only if q is kept in double precision, because 0.8f widened to
        // double is not 0.8.
        EXPECT_EQ(reset[size_t(i)].q, 0.8);
        EXPECT_EQ(reset[size_t(i)].gain, 0);
        EXPECT_TRUE(reset[size_t(i)].enabled);
    }
    // A load shows the bands' ranges as the screen holds them.
    editor->loadHandler();
    TestSupport::advance(0.5);
    auto load = std::dynamic_pointer_cast<OVLoadPresetViewController>(f.screen->presentedViewController());
    ASSERT_TRUE(load);
    // Either of the two presets saved above would do, since the check concerns the range and not
    // the loaded values.
    load->completionHandler(loadAllPresets().front());
    TestSupport::advance(0.5);
    EXPECT_EQ(f.strip(2).minFrequency, 20) << "ranges are left alone";
}

TEST(MainScreenPresetPages, AScreenLetGoIsFreedAndItsCardAndEditorHandlersThenDoNothing) {
    // These live outside the inner block so that they survive the fixture. The handlers are copied
    // out of the views, which makes it possible to call them once the screen is gone, and the weak
    // pointer observes the screen without keeping it alive.
    std::weak_ptr<MainViewController> screen;
    std::function<void(int)> presetChanged;
    std::function<void(float, int)> gainChanged;
    {
        PagesFixture f;
        f.load();
        screen = f.screen;
        presetChanged = f.card(1)->presetChangeHandler;
        gainChanged = f.editor()->gainChangedHandler;
    }
    EXPECT_TRUE(screen.expired()) << "the cards and the editor hold the screen weakly";
    // There is nothing left to inspect, so the test passes if both calls simply return.
    presetChanged(3);
    gainChanged(6, 2);
}

TEST(MainScreenPresetPages, ZoomTogglesAndASwipeEndsIt) {
    PagesFixture f;
    f.load();
    auto& zoom = *f.editor()->zoomButton;
    // Copied before the tap, since the title is what tells the two zoom states apart here.
    const std::string unzoomed = zoom.currentTitle();
    f.editor()->zoomTapped();
    EXPECT_NE(zoom.currentTitle(), unzoomed) << "zoomed";
    auto& pages = *f.screen->mainScrollView;
    // Calls the delegate as a scroll view does when a drag begins, without producing touches.
    pages.delegate->scrollViewWillBeginDragging(pages);
    EXPECT_EQ(zoom.currentTitle(), unzoomed) << "a swipe ends the zoom";
    EXPECT_TRUE(f.editor()->zoomHandler()) << "and the next tap zooms again";
}

TEST(MainScreenPresetPages, CustomBandsSaveAsAUserPresetAndLoadBackKeepingTheRanges) {
    PagesFixture f;
    f.load();
    auto editor = f.editor();
    editor->gainChangedHandler(4.5f, 1);
    editor->frequencyChangedHandler(120, 1);
    editor->saveHandler();
    TestSupport::advance(0.5);
    auto save = std::dynamic_pointer_cast<OVSavePresetViewController>(f.screen->presentedViewController());
    ASSERT_TRUE(save);
    save->completionHandler(std::string("Warm voice"));
    TestSupport::advance(0.5);
    EXPECT_FALSE(f.screen->presentedViewController());
    EXPECT_TRUE(f.screen->view().viewWithTag(1003)) << "the completion box";
    // With the half second above this makes two seconds, the same time savedBands allows for the
    // box to go away.
    TestSupport::advance(1.5);

    const auto saved = loadAllPresets();
    // Exactly one preset also shows that the store was empty when the test began.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]->name, "Warm voice");
    ASSERT_EQ(saved[0]->filterSet.size(), 6u);
    EXPECT_EQ(saved[0]->filterSet[1].gain, 4.5);
    EXPECT_EQ(saved[0]->filterSet[1].frequency, 120);
    // Stored bands carry zero for both range limits. Loading must therefore leave the strips' own
    // limits alone, which the 20 and 500 below confirm.
    for (const auto& band : saved[0]->filterSet) {
        EXPECT_EQ(band.minFrequency, 0);
        EXPECT_EQ(band.maxFrequency, 0);
    }

    // Resetting first clears the edits, so the 4.5 and 120 found afterwards can only have come
    // from the load.
    editor->resetHandler();
    editor->loadHandler();
    TestSupport::advance(0.5);
    auto load = std::dynamic_pointer_cast<OVLoadPresetViewController>(f.screen->presentedViewController());
    ASSERT_TRUE(load);
    load->completionHandler(saved[0]);
    TestSupport::advance(0.5);
    f.engine->waitForFilterActivations();
    EXPECT_FALSE(f.screen->presentedViewController());
    EXPECT_EQ(f.strip(1).slider->value(), 4.5);
    EXPECT_EQ(f.strip(1).frequency, 120);
    EXPECT_EQ(f.strip(1).minFrequency, 20) << "the built-in range stays";
    EXPECT_EQ(f.strip(1).maxFrequency, 500);
    EXPECT_EQ(f.engine->nodes().peakingFilter1->frequency(), 120);

    // A preset of another size is ignored; the screen is still dismissed.
    saved[0]->filterSet.pop_back();
    // The preset now has five bands instead of six. No reset happens before this load, so the 4.5
    // expected at the end is the gain left by the previous, accepted one.
    editor->loadHandler();
    TestSupport::advance(0.5);
    std::dynamic_pointer_cast<OVLoadPresetViewController>(f.screen->presentedViewController())
        ->completionHandler(saved[0]);
    TestSupport::advance(0.5);
    EXPECT_FALSE(f.screen->presentedViewController());
    EXPECT_EQ(f.savedBands("after the refused load")[1].gain, 4.5);
}

TEST(MainScreenPresetPages, ArrowKeysAndTheWheelTurnTheCardsAndActivateTheCardShown) {
    PagesFixture f;
    f.load();
    auto& pages = *f.screen->mainScrollView;
    // Converting to a null view gives window coordinates, which sendScrollWheel is given here. The
    // point is taken once and stays over the cards, however far their content has scrolled.
    const CGPoint middle = pages.convertPointToView(pages.bounds().center(), nullptr);
    // Rounds to the nearest page: with a width of 320, an offset of 640 gives 2.
    const auto shownPage = [&] { return std::lround(pages.contentOffset().x / pages.bounds().size.width); };
    ASSERT_EQ(f.lastActivatedPage(), 0);
    EXPECT_TRUE(f.window->sendKey({UIKeyInput::rightArrow, "", 0}));
    TestSupport::advance(1);
    f.engine->waitForFilterActivations();
    EXPECT_EQ(shownPage(), 1);
    EXPECT_EQ(f.lastActivatedPage(), 1);
    // One notch turns one card, from page 1 to page 2, just as an arrow key does. The second that
    // follows lets the turn finish before the activation is awaited.
    EXPECT_TRUE(f.window->sendScrollWheel(middle, {0, UIScrollWheelNotch}));
    TestSupport::advance(1);
    f.engine->waitForFilterActivations();
    EXPECT_EQ(shownPage(), 2);
    EXPECT_EQ(f.lastActivatedPage(), 2);
    EXPECT_TRUE(f.window->sendKey({UIKeyInput::leftArrow, "", 0}));
    TestSupport::advance(1);
    f.engine->waitForFilterActivations();
    EXPECT_EQ(f.lastActivatedPage(), 1);
}
