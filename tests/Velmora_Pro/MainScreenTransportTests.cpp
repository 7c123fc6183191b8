/*
 * Checks playback control on the main screen against a real engine: gain, bypass, play and pause,
 * seeking, the level meter and the end of the file. Two clocks are moved separately:
 * EngineTestRig::pull makes the engine render audio, and TestSupport::advance lets the screen's
 * timers run, so a test that expects the screen to follow playback needs the pull first and the
 * advance after it. The loaded file lasts two seconds, so a progress value of 0.25 stands for half
 * a second. Tests using the media controls lend their engine to a shared overseer and take it back
 * afterwards.
 */
#include "MainScreenFixture.h"

#include "Velmora_Pro/MainScreen/GainScale.h"
#include "Velmora_Pro/MainScreen/MainScreenSettings.h"
#include "Velmora_Pro/MainScreen/PlaybackTime.h"
#include "Velmora_Pro/NowPlaying/OVAudioOverseeer.h"
#include "Velmora_Pro/NowPlaying/OVNowPlayingManager.h"

#include <gtest/gtest.h>

using namespace UIKit;
using namespace OVBasePackage;
using namespace VelmoraPro;

namespace {

struct LoadedScreen : MainScreenFixture {
    LoadedScreen() {
        show();
        dismissTutorial();
        // 88200 frames at 44.1 kHz make the two seconds that the progress figures in these tests
        // rest on.
        screen->setImportedFileToProcess(writeSquares("tune.wav", {0.25f, 0.25f}, 44100 * 2));
        finishLoading();
    }
    void setGain(float value) {
        views().gainSlider().setValue(value);
        // A value set from code fires no event, so without this line the screen would not react to
        // the new gain.
        views().gainSlider().sendActions(UIControlEventValueChanged);
    }
    bool pressSpace() { return window->sendKey({" ", " ", UIKeyModifierNone}); }
};

bool everyProcessingNodeBypassed(VLAudioEngine& e) {
    // The explicit list type brings the pointers to one common node type. The answer is false at
    // the first listed node that is still processing.
    for (AudioGraph::AVAudioNode* node : std::initializer_list<AudioGraph::AVAudioNode*>{
             e.nodes().highPassFilter.get(), e.nodes().lowShelfFilter.get(), e.nodes().peakingFilter1.get(),
             e.nodes().peakingFilter4.get(), e.nodes().highShelfFilter.get(), e.nodes().lowPassFilter.get(),
             e.nodes().limiter.get(), e.nodes().delay.get()})
        if (!node->isBypassed())
            return false;
    return true;
}

} // namespace

TEST(MainScreenTransport, GainScaleRunsThroughUnityAtTheMiddle) {
    struct Case {
        float value, gain;
    };
    // The scale has two straight halves meeting at gain 1. Below the middle the gain is twice the
    // slider value, so 0.25 gives 0.5. Above it the rest of the travel covers 1 to 5, so 0.75
    // gives 1 + 0.5 * 4 = 3. Each pair is checked in both directions, as the two functions must
    // undo each other.
    for (const Case c : {Case{0, 0}, Case{0.25f, 0.5f}, Case{0.5f, 1}, Case{0.75f, 3}, Case{1, 5}}) {
        EXPECT_FLOAT_EQ(GainScale::gain(c.value, 5), c.gain) << c.value;
        EXPECT_FLOAT_EQ(GainScale::sliderValue(c.gain, 5), c.value) << c.gain;
    }
}

TEST(MainScreenTransport, TimeTextsShowHoursOnlyForLongFiles) {
    struct Case {
        float seconds;
        bool hours;
        const char* text;
    };
    // The caller decides whether hours appear: 75.9 seconds with the flag set reads 00:01:15. The
    // fraction is cut off, not rounded, or that row would end in 16.
    for (const Case c : {Case{3599, false, "59:59"}, Case{3600, true, "01:00:00"},
                         Case{75.9f, true, "00:01:15"}, Case{0, false, "00:00"}})
        EXPECT_EQ(VelmoraPro::playbackTimeText(c.seconds, c.hours), c.text) << c.seconds;
}

TEST(MainScreenTransport, GainSliderSetsTheBoosterAndItsPercentage) {
    LoadedScreen f;
    // The automatic gain sits in a booster of its own. It is noted here so the end of the test can
    // show that moving the slider left it alone.
    const float automaticGain = EngineInternals::preGainBooster(*f.engine)->leftGain();
    f.setGain(0.75f);
    EXPECT_EQ(f.views().gainSlider().thumbTextLabel().text(), "300%");
    EXPECT_FLOAT_EQ(EngineInternals::booster(*f.engine)->leftGain(), 3.0f);
    EXPECT_FLOAT_EQ(EngineInternals::booster(*f.engine)->rightGain(), 3.0f);
    // What is stored is the slider's position, 0.75, and not the gain of 3 it stands for.
    EXPECT_DOUBLE_EQ(*Foundation::UserDefaults::standard().doubleForKey(MainScreenSettings::lastSelectedGain),
                     0.75);
    f.setGain(0.25f);
    EXPECT_EQ(f.views().gainSlider().thumbTextLabel().text(), "50%");
    EXPECT_FLOAT_EQ(EngineInternals::booster(*f.engine)->leftGain(), 0.5f);
    EXPECT_FLOAT_EQ(EngineInternals::preGainBooster(*f.engine)->leftGain(), automaticGain)
        << "the automatic gain stays";
}

TEST(MainScreenTransport, HoldingBypassPlaysTheFileUntouchedUntilAnyEndOfTheTouch) {
    // A touch can end inside, outside or be cancelled (a window losing focus); each must give the
    // processing back, or the user is left listening to the unprocessed file.
    for (auto ending :
         {UIControlEventTouchUpInside, UIControlEventTouchUpOutside, UIControlEventTouchCancel}) {
        // Each ending gets a fresh screen, so a bypass that failed to lift cannot affect the next
        // round.
        LoadedScreen f;
        f.setGain(0.75f);
        // Activations may still be under way after loading. Waiting here keeps a late one from
        // being counted as caused by the bypass.
        f.engine->waitForFilterActivations();
        const long page = f.lastActivatedPage();
        ASSERT_GE(page, 0);
        const size_t activations = f.logCount("Activating filter: ");
        auto& bypass = f.views().button("Bypass");
        auto& gain = f.views().gainSlider();
        bypass.sendActions(UIControlEventTouchDown);
        f.engine->waitForFilterActivations();
        EXPECT_FALSE(gain.isEnabled());
        EXPECT_EQ(gain.thumbTextLabel().text(), "");
        // The zero is for display: the booster stays at unity while the slider rests at 0. Were
        // that 0 run through the gain scale, the user would hear silence and not the untouched
        // file.
        EXPECT_EQ(gain.value(), 0);
        EXPECT_FLOAT_EQ(EngineInternals::booster(*f.engine)->leftGain(), 1.0f);
        EXPECT_TRUE(everyProcessingNodeBypassed(*f.engine));
        EXPECT_EQ(f.logCount("Activating filter: "), activations) << "no preset is active while held";

        bypass.sendActions(ending);
        TestSupport::runUntilIdle();
        f.engine->waitForFilterActivations();
        EXPECT_TRUE(gain.isEnabled());
        EXPECT_EQ(gain.thumbTextLabel().text(), "300%");
        EXPECT_FLOAT_EQ(gain.value(), 0.75f);
        EXPECT_FLOAT_EQ(EngineInternals::booster(*f.engine)->leftGain(), 3.0f);
        EXPECT_FALSE(f.engine->nodes().limiter->isBypassed());
        // Exactly one activation is expected on release, so both a missing one and a repeated one
        // fail.
        EXPECT_EQ(f.logCount("Activating filter: "), activations + 1);
        EXPECT_EQ(f.lastActivatedPage(), page) << "the page in view is active again";
    }
}

TEST(MainScreenTransport, SpacePlaysAndPausesAndTheTimerFeedsProgressAndMeter) {
    LoadedScreen f;
    auto& progress = f.views().progressSlider();
    // Without a timer nothing moves the progress.
    f.engine->updateCurrentTime(1.0);
    TestSupport::advance(0.3);
    EXPECT_EQ(progress.value(), 0);
    // Back to the start, so the half second pulled below ends at a quarter of the file.
    f.engine->updateCurrentTime(0);

    EXPECT_TRUE(f.pressSpace());
    EXPECT_TRUE(EngineInternals::player(*f.engine)->isStarted());
    EXPECT_TRUE(MainScreenViews::showsIcon(f.views().playPauseButton(), MainScreenIcons::pause));
    // Half a second of audio is rendered, then one short advance lets the timer pick it up: 0.5 /
    // 2 = 0.25.
    EngineTestRig::pull(*f.engine, 0.5);
    TestSupport::advance(0.1);
    EXPECT_NEAR(progress.value(), 0.25, 0.02);
    EXPECT_EQ(f.views().durationLabel().text(), "00:02");
    EXPECT_GT(f.views().volumeMeter().leftVolume(), 0);

    EXPECT_TRUE(f.pressSpace());
    EXPECT_FALSE(EngineInternals::player(*f.engine)->isStarted());
    EXPECT_TRUE(MainScreenViews::showsIcon(f.views().playPauseButton(), MainScreenIcons::play));
    // With the player stopped the time is moved by hand; 1.5 of 2 seconds must show as 0.75 if the
    // timer still ticks.
    f.engine->updateCurrentTime(1.5);
    TestSupport::advance(0.1);
    EXPECT_NEAR(progress.value(), 0.75, 0.02) << "the timer runs on through pauses";
}

// A second of playback redraws what it changes (the meter, the progress, the time, the play
// button), never the whole window: together less than the window's area, where each of its ten
// progress ticks used to redraw all of it.
TEST(MainScreenTransport, PlaybackRedrawsOnlyWhatItChanges) {
    LoadedScreen f;
    TestSupport::advance(2.0); // the controls have faded in
    const CGRect window = f.window->bounds();
    // Each side is held at zero or more before multiplying. A rectangle outside the window on both
    // axes would otherwise give two negative sides and a positive area.
    const auto areaOf = [](const CGRect& r) { return std::max(0.0, r.width()) * std::max(0.0, r.height()); };
    double redrawn = 0;
    int wholeWindow = 0;
    f.window->layer().setDisplayObserver([&](const CGRect* area) {
        // A null area means the entire layer is redrawn, so it counts as one full window.
        if (!area) {
            ++wholeWindow;
            redrawn += areaOf(window);
            return;
        }
        // Areas are clipped to the window before they are summed, so parts hanging over the edge
        // do not count. Overlapping redraws are added each time.
        const CGFloat left = std::max(area->minX(), window.minX()),
                      right = std::min(area->maxX(), window.maxX());
        const CGFloat top = std::max(area->minY(), window.minY()),
                      bottom = std::min(area->maxY(), window.maxY());
        redrawn += areaOf({left, top, right - left, bottom - top});
    });
    ASSERT_TRUE(f.pressSpace());
    for (int tick = 0; tick < 10; ++tick) {
        EngineTestRig::pull(*f.engine, 0.1);
        TestSupport::advance(0.1);
    }
    // The observer refers to locals that are destroyed before the fixture, so it has to be removed
    // before the test ends.
    f.window->layer().setDisplayObserver(nullptr);
    // Ten pulls of 0.1 s should reach about 0.5. Without this check a screen that drew nothing
    // would pass the area test.
    EXPECT_GT(f.views().progressSlider().value(), 0.4) << "it played";
    EXPECT_EQ(wholeWindow, 0);
    EXPECT_LT(redrawn, areaOf(window));
}

// However playback ends, the level meter falls to zero at once and stays there while the progress
// timer runs on.
TEST(MainScreenTransport, TheMeterFallsToZeroWhenPlaybackPausesOrStops) {
    const std::vector<std::pair<std::string, std::function<void(LoadedScreen&)>>> endings{
        {"space", [](LoadedScreen& f) { f.pressSpace(); }},
        {"media controls",
         [](LoadedScreen& f) {
             // The lambda holds the engine by value. The source is cleared again below, after the
             // event has been worked through, so the shared overseer does not keep this test's
             // engine.
             OVAudioOverseeer::setEngineSource([engine = f.engine] { return engine; });
             OVNowPlayingManager::shared().notifySubscribers(OVNowPlayingEvent::playPauseTapped,
                                                             std::nullopt);
             TestSupport::runUntilIdle();
             OVAudioOverseeer::setEngineSource(nullptr);
         }},
        {"end of the file",
         [](LoadedScreen& f) {
             // Half a second has already played, so two more seconds run past the end of the file.
             EngineTestRig::pull(*f.engine, 2.0);
             TestSupport::runUntilIdle();
         }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        LoadedScreen f;
        // The result is dropped; the call makes sure the overseer exists before the media controls
        // event is sent.
        OVAudioOverseeer::shared();
        auto& meter = f.views().volumeMeter();
        EXPECT_TRUE(f.pressSpace());
        EngineTestRig::pull(*f.engine, 0.5);
        TestSupport::advance(0.1);
        // The meter must be up first, or the zeros checked later would prove nothing.
        ASSERT_GT(meter.leftVolume(), 0);
        ASSERT_GT(meter.rightVolume(), 0);
        end(f);
        ASSERT_TRUE(MainScreenViews::showsIcon(f.views().playPauseButton(), MainScreenIcons::play));
        EXPECT_EQ(meter.leftVolume(), 0);
        EXPECT_EQ(meter.rightVolume(), 0);
        TestSupport::advance(0.3);
        EXPECT_EQ(meter.leftVolume(), 0);
        EXPECT_EQ(meter.rightVolume(), 0);
    }
}

TEST(MainScreenTransport, DraggingTheProgressSliderWhilePlayingPausesSeeksAndResumes) {
    LoadedScreen f;
    auto& progress = f.views().progressSlider();
    f.tapPlayPause();
    // Touch down pauses, the value change seeks and the release resumes. Half of the two seconds
    // is 1.0.
    progress.sendActions(UIControlEventTouchDown);
    EXPECT_FALSE(EngineInternals::player(*f.engine)->isStarted());
    progress.setValue(0.5f);
    progress.sendActions(UIControlEventValueChanged);
    EXPECT_NEAR(f.engine->currentTime(), 1.0, 1e-6);
    progress.sendActions(UIControlEventTouchUpInside);
    EXPECT_TRUE(EngineInternals::player(*f.engine)->isStarted());

    // The second drag starts from a pause, so its release must not start playback. A quarter of
    // the file is 0.5 seconds.
    f.tapPlayPause();
    progress.sendActions(UIControlEventTouchDown);
    progress.setValue(0.25f);
    progress.sendActions(UIControlEventValueChanged);
    progress.sendActions(UIControlEventTouchUpInside);
    EXPECT_NEAR(f.engine->currentTime(), 0.5, 1e-6);
    EXPECT_FALSE(EngineInternals::player(*f.engine)->isStarted()) << "paused before the drag, paused after";
}

// Paused, before any play has started the progress timer, the position shown follows the progress
// slider at once: a click on its track, a drag before its release.
TEST(MainScreenTransport, ThePositionFollowsTheProgressSliderAtOnceWhilePaused) {
    for (const bool drag : {false, true}) {
        SCOPED_TRACE(drag ? "a drag" : "a click");
        LoadedScreen f;
        TestSupport::advance(2.0); // the controls have faded in
        auto& progress = f.views().progressSlider();
        // Touch points are worked out from the track and not from the slider's full bounds, then
        // converted to the window coordinates that touches use.
        const CGRect track = progress.trackRect(progress.bounds());
        const auto onTrack = [&](CGFloat share) {
            return progress.convertPointToView({track.minX() + track.width() * share, track.midY()}, nullptr);
        };
        if (drag) {
            f.window->sendTouch(UITouchPhase::began, onTrack(0));
            // The drag is left unfinished here, so the position below is read while the finger is
            // still down.
            f.window->sendTouch(UITouchPhase::moved, onTrack(0.8));
        } else {
            f.window->tap(onTrack(0.8));
        }
        // 0.8 of two seconds is about 1.6, shown as 00:01 because fractions are cut off. The loose
        // bound leaves room for how the thumb maps to the track.
        ASSERT_GT(f.engine->currentTime(), 1.0) << "it seeks";
        EXPECT_EQ(f.views().positionLabel().text(), "00:01");
        if (drag)
            f.window->sendTouch(UITouchPhase::ended, onTrack(0.8));
        EXPECT_FALSE(EngineInternals::player(*f.engine)->isStarted());
    }
}

TEST(MainScreenTransport, PlaybackStartedFromTheMediaControlsMovesTheProgressToo) {
    LoadedScreen f;
    OVAudioOverseeer::shared();
    OVAudioOverseeer::setEngineSource([engine = f.engine] { return engine; });
    OVNowPlayingManager::shared().notifySubscribers(OVNowPlayingEvent::playPauseTapped, std::nullopt);
    // The event is handled before the engine source is cleared on the next line; the other order
    // could leave it with no engine to start.
    TestSupport::runUntilIdle();
    OVAudioOverseeer::setEngineSource(nullptr);
    EXPECT_TRUE(EngineInternals::player(*f.engine)->isStarted());
    // The progress timer runs: the slider follows the playback.
    EngineTestRig::pull(*f.engine, 1.0);
    TestSupport::advance(0.1);
    // One second of a two-second file puts the slider in the middle.
    EXPECT_NEAR(f.views().progressSlider().value(), 0.5, 0.02);
}

TEST(MainScreenTransport, EndOfFileRewindsAndTellsTheEngineSubscribers) {
    LoadedScreen f;
    int completions = 0;
    f.engine->subscribeTo(OVAudioEngineEvent::playbackCompleted, "test", [&] { ++completions; });
    f.tapPlayPause();
    // 2.2 seconds is more than the file holds, so the end is reached within this single pull.
    EngineTestRig::pull(*f.engine, 2.2);
    TestSupport::runUntilIdle();
    // Exactly one call is expected, even though the pull went on past the end.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(f.engine->currentTime(), 0);
}
