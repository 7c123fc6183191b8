/*
 * Drives the main screen through loading a file by each route: handed over, dropped, picked in the
 * import screen or reopened from the work folder. Most tests show the screen, give it a small
 * generated file, run the manual clock until the load has ended, and then compare the engine's
 * gains, the waveform, the controls and the work folder. Failed, cancelled and overtaken loads are
 * held to the same state as successful ones. Expected gains come from one target level, 0.7585776,
 * divided by the amplitude of the square wave. Log lines are counted to tell how many loads
 * reached a player.
 */
#include "MainScreenFixture.h"

#include "MasteringModel/Presets/FilterConstructor.h"
#include "OVBasePackage/Import/OVImportAudioViewController.h"
#include "UIKit/Pickers/FileDialogs.h"
#include "UIKit/Sharing/UIDropInteraction.h"
#include "Velmora_Pro/MainScreen/AutomaticGain.h"
#include "Velmora_Pro/MainScreen/MainScreenSettings.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <tuple>

using namespace UIKit;
using namespace VelmoraPro;

namespace {

// How many of this process's open file descriptors lead to `url`'s file.
int openDescriptorsOf(const Foundation::URL& url) {
    // Follows the links in /proc/self/fd, so it works on Linux only, and compares path text: the
    // URL must be the full path under which the file was opened.
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // A descriptor may be closed between listing and reading it; the error code makes such an
        // entry count as 0 instead of throwing.
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        count += !error && target == std::filesystem::path(url.path());
    }
    return count;
}

// Returns straight after choosing, so the list of actions is not walked any further once the alert
// has acted. A missing title fails the test but returns only from this helper, so the caller goes
// on.
void choose(UIAlertController& alert, const std::string& title) {
    for (const auto& action : alert.actions())
        if (action->title() == title)
            return alert.choose(action);
    FAIL() << "no action " << title;
}

} // namespace

TEST(MainScreenLoading, StereoFileGetsItsAutomaticGainWaveformAndPlayer) {
    MainScreenFixture f;
    f.show();
    EXPECT_FALSE(f.views().importHint().isHidden());
    const auto url = f.writeSquares("song.wav", {0.25f, 0.5f});
    f.screen->setImportedFileToProcess(url);
    f.finishLoading();

    // Without a booster the next two lines would read through a null pointer, so the test stops
    // here.
    ASSERT_TRUE(EngineInternals::preGainBooster(*f.engine));
    // Each channel gets its own gain: 0.7585776 / 0.25 = 3.0343 on the left and 0.7585776 / 0.5 =
    // 1.5172 on the right.
    EXPECT_NEAR(EngineInternals::preGainBooster(*f.engine)->leftGain(), 3.0343, 1e-4);
    EXPECT_NEAR(EngineInternals::preGainBooster(*f.engine)->rightGain(), 0.7585776 / 0.5, 1e-4);
    auto& gain = f.views().gainSlider();
    // The middle of the slider stands for the automatic gain itself, shown as 100%.
    EXPECT_FLOAT_EQ(gain.value(), 0.5f);
    EXPECT_EQ(gain.thumbTextLabel().text(), "100%");

    // 44100 frames make 1024 display points, every one at the target level after normalisation.
    const auto& points = f.views().waveform().points();
    ASSERT_EQ(points.size(), 1024u);
    EXPECT_FLOAT_EQ(points.front(), 0.7585776f);
    EXPECT_TRUE(f.engine->isLoaded());
    EXPECT_TRUE(f.views().showsLabel("song.wav"));
    EXPECT_TRUE(f.views().importHint().isHidden());
    EXPECT_TRUE(f.views().toolbar().isUserInteractionEnabled());
    EXPECT_EQ(f.views().toolbar().alpha(), 1);
    // The URL is the original's path, so a descriptor open on the work copy under its own name is
    // not counted.
    EXPECT_EQ(openDescriptorsOf(url), 0) << "the analysis lets the file go";
    EXPECT_EQ(f.workFolderNames(), std::vector<std::string>{"song.wav"});
    EXPECT_EQ(f.logCount("Finished setting up audio player"), 1u);

    // The gain slider's top is five times the automatic gain.
    gain.setValue(1);
    gain.sendActions(UIControlEventValueChanged);
    // The slider acts on a booster of its own, separate from the one holding the automatic gain.
    // Its scale is uneven: 0.5 gives 1 and the right end gives 5.
    EXPECT_FLOAT_EQ(EngineInternals::booster(*f.engine)->leftGain(), 5.0f);
    EXPECT_EQ(gain.thumbTextLabel().text(), "500%");
}

TEST(MainScreenLoading, MonoFileGivesBothChannelsItsGainAndSilenceKeepsUnity) {
    MainScreenFixture f;
    f.show();
    f.screen->setImportedFileToProcess(f.writeSquares("stereo.wav", {0.25f, 0.5f}));
    f.finishLoading();
    // Makes sure that the right channel has a gain unlike the mono file's, so that a value left
    // over from this file would be noticed.
    ASSERT_NEAR(EngineInternals::preGainBooster(*f.engine)->rightGain(), 1.5172, 1e-3);

    f.screen->setImportedFileToProcess(f.writeSquares("mono.wav", {0.2f}));
    f.finishLoading();
    EXPECT_EQ(f.logCount("Finished setting up audio player"), 2u);
    // 0.7585776 / 0.2 = 3.792888, from the file's one channel.
    EXPECT_NEAR(EngineInternals::preGainBooster(*f.engine)->leftGain(), 3.792888, 1e-4);
    EXPECT_EQ(EngineInternals::preGainBooster(*f.engine)->rightGain(),
              EngineInternals::preGainBooster(*f.engine)->leftGain())
        << "not the stereo file's right gain";

    f.screen->setImportedFileToProcess(f.writeSquares("silence.wav", {0.0f, 0.0f}));
    f.finishLoading();
    EXPECT_EQ(f.logCount("Finished setting up audio player"), 3u);
    // A level of zero has no finite gain that reaches the target, so silence must come out at
    // exactly 1 on both sides, not at the mono file's 3.79.
    EXPECT_EQ(EngineInternals::preGainBooster(*f.engine)->leftGain(), 1.0f);
    EXPECT_EQ(EngineInternals::preGainBooster(*f.engine)->rightGain(), 1.0f);
    EXPECT_TRUE(f.views().waveform().points().empty());
}

// A recording with next to nothing in it is raised no further than the gain slider's top: its
// dither or room tone would otherwise play and export as noise near full level.
TEST(MainScreenLoading, NearSilentFilesGetAtMostTheSlidersTopAndTrueSilenceKeepsUnity) {
    // A fixed seed gives the same noise on every run.
    std::mt19937 random(7);
    // Whole steps of -1, 0 or 1, divided by 32768 below: the smallest steps of a 16-bit recording.
    std::uniform_int_distribution<int> lsb(-1, 1);
    std::normal_distribution<float> hiss(0, std::pow(10.0f, -60 / 20.0f));
    // 10^(-70/20) is about 0.000316. Bringing such a tone up to 0.7585776 would take a gain near
    // 2400, which is why the limit has to apply.
    const float tone = std::pow(10.0f, -70 / 20.0f);
    // The noise lambdas draw from the shared generator, which is declared above and outlives them.
    // The all-zero file comes last, after three at the maximum, so a gain of 1 cannot be left over
    // from an earlier case.
    const struct {
        const char* name;
        std::function<float(uint32_t, uint32_t)> sample;
        float gain;
    } cases[] = {
        {"dither.wav", [&](uint32_t, uint32_t) { return float(lsb(random)) / 32768; }, automaticGainMaximum},
        {"tone at -70 dBFS.wav",
         [&](uint32_t, uint32_t n) { return tone * std::sin(2 * float(M_PI) * 440 * float(n) / 44100); },
         automaticGainMaximum},
        {"room tone.wav", [&](uint32_t, uint32_t) { return hiss(random); }, automaticGainMaximum},
        {"zeros.wav", [](uint32_t, uint32_t) { return 0.0f; }, 1.0f},
    };
    MainScreenFixture f;
    f.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.screen->setImportedFileToProcess(f.writeFile(c.name, 2, 44100 * 2, c.sample));
        f.finishLoading();
        // Confirms that this case's file is the one shown before its gains are read; otherwise the
        // values of the case before could pass for it.
        ASSERT_TRUE(f.views().showsLabel(c.name));
        EXPECT_FLOAT_EQ(EngineInternals::preGainBooster(*f.engine)->leftGain(), c.gain);
        EXPECT_FLOAT_EQ(EngineInternals::preGainBooster(*f.engine)->rightGain(), c.gain);
    }
}

TEST(MainScreenLoading, NewerLoadCancelsTheOlderOne) {
    MainScreenFixture f;
    f.show();
    // The first file's reading has run, its reports are queued when the second file arrives.
    f.screen->setImportedFileToProcess(f.writeSquares("first.wav", {0.5f, 0.5f}));
    // Handed over without running the loop in between. The files differ in amplitude, channels and
    // length, so anything kept from the first would show: its gain would be 1.5172 and its length
    // 1 second.
    f.screen->setImportedFileToProcess(f.writeSquares("second.wav", {0.25f}, 22050));
    f.finishLoading();
    EXPECT_NEAR(EngineInternals::preGainBooster(*f.engine)->leftGain(), 3.0343, 1e-4);
    EXPECT_NEAR(EngineInternals::preGainBooster(*f.engine)->rightGain(), 3.0343, 1e-4);
    EXPECT_EQ(f.views().waveform().points().size(), 1024u) << "no points of the first file";
    // Only the second load may reach a player.
    EXPECT_EQ(f.logCount("Finished setting up audio player"), 1u);
    // 22050 frames at 44100 Hz last half a second.
    EXPECT_EQ(EngineInternals::player(*f.engine)->duration(), 0.5);
}

TEST(MainScreenLoading, FileTheSystemCannotOpenEndsInTheNoFileState) {
    MainScreenFixture f;
    f.show();
    const auto path = f.rig.folder / "notes.wav";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // screen reads the file. The extension promises sound that the content does not hold.
    std::ofstream(path) << "these are words, not sound";
    f.screen->setImportedFileToProcess(Foundation::URL::fileURL(path.string()));
    TestSupport::runUntilIdle();
    TestSupport::advance(0.5);

    auto alert = f.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Processing failed");
    // The alert says why: the file's name and what the reader found.
    const std::string says = alert->message();
    const std::string expected = "The Audio File could not be processed. Most likely the format is not "
                                 "supported.\n\nnotes.wav: ";
    // Only the fixed opening is compared word for word. The reader's reason after it may vary, so
    // the next check asks just for more than ten further characters.
    EXPECT_EQ(says.substr(0, expected.size()), expected);
    EXPECT_GT(says.size(), expected.size() + 10) << says;
    EXPECT_TRUE(f.workFolderNames().empty());
    EXPECT_FALSE(f.screen->selectedAudioFile());
    EXPECT_FALSE(f.views().importHint().isHidden());
    choose(*alert, "Close");
    TestSupport::advance(1.0);
    // Closing the alert leaves the cards dimmed and, below, the toolbar blocked, as without a
    // file.
    EXPECT_EQ(f.screen->mainScrollView->alpha(), 0.5);
    EXPECT_FALSE(f.views().toolbar().isUserInteractionEnabled());
    EXPECT_EQ(f.logCount("Finished setting up audio player"), 0u);
}

// A file that fails to load leaves the screen as it was: as a fresh one shows it when nothing was
// loaded, and with the loaded file still loaded, shown, playable and kept for the next launch;
// whether the file cannot be read or its copy into the work folder fills the disk.
TEST(MainScreenLoading, AFailedLoadLeavesTheScreenAndTheLoadedFileAsTheyWere) {
    // Fails while the file is read, whereas the next maker gives a sound file that fails only when
    // it is copied.
    const auto unreadable = [](MainScreenFixture& f) {
        const auto path = f.rig.folder / "notes.wav";
        std::ofstream(path) << "these are words, not sound";
        return Foundation::URL::fileURL(path.string());
    };
    // The work copy before fits the small disk; this one does not.
    const auto tooLarge = [](MainScreenFixture& f) { return f.writeSquares("notes.wav", {0.5f, 0.5f}); };
    // Each way holds the title of the expected alert, the maker of the failing file, and whether
    // the work folder is put on a small disk.
    const std::vector<std::tuple<std::string, std::function<Foundation::URL(MainScreenFixture&)>, bool>> ways{
        {"Processing failed", unreadable, false}, {"Loading File Failed", tooLarge, true}};
    for (const auto& [title, failing, onSmallDisk] : ways)
        for (const bool loadedBefore : {false, true}) {
            SCOPED_TRACE(title + (loadedBefore ? ", a file loaded before" : ", no file before"));
            // Gathers in one comparable value what the user sees, what the work folder holds, and
            // whether a file is selected and loaded. A new part of the screen that a failed load
            // could disturb belongs in here.
            const auto stateOf = [](MainScreenFixture& f) {
                const auto& v = f.views();
                return std::make_tuple(v.waveform().points(), v.waveform().superview()->alpha(),
                                       v.durationLabel().text(), v.importHint().isHidden(),
                                       v.toolbar().alpha(), f.screen->mainScrollView->alpha(),
                                       f.workFolderNames(), f.screen->selectedAudioFile().has_value(),
                                       bool(f.engine->isLoaded()));
            };
            MainScreenFixture f;
            std::optional<TestSupport::SmallDisk> disk;
            if (onSmallDisk) {
                // Mounted over the work folder before the screen is shown, so every work copy of
                // this run lands on it. Declared after the fixture, the disk is destroyed before
                // the fixture is.
                disk.emplace(VelmoraPro::WorkFolder::location()->path());
                if (!disk->mounted())
                    GTEST_SKIP() << "a small disk needs the right to mount one";
            }
            f.show();
            if (loadedBefore) {
                // 1000 frames of two float channels take 8000 bytes of sound, while the failing
                // file's 44100 frames take 352800. Only the first is meant to fit on the small
                // disk.
                f.screen->setImportedFileToProcess(f.writeSquares("good.wav", {0.25f, 0.25f}, 1000));
                f.finishLoading();
                ASSERT_TRUE(f.views().showsLabel("good.wav"));
                ASSERT_FALSE(f.views().waveform().points().empty());
            }
            // Taken after any earlier load has ended, so that its fades do not count as a
            // difference.
            const auto before = stateOf(f);
            f.screen->setImportedFileToProcess(failing(f));
            TestSupport::runUntilIdle();
            TestSupport::advance(0.5);
            auto alert = f.alert();
            ASSERT_TRUE(alert);
            ASSERT_EQ(alert->title, title);
            EXPECT_NE(alert->message().find("notes.wav: "), std::string::npos) << "it says why";
            // Compared twice, with the alert still open and again after it is closed, because
            // closing it runs code of its own that could disturb the loaded file.
            EXPECT_EQ(stateOf(f), before) << "behind the alert";
            choose(*alert, "Close");
            TestSupport::advance(1.0);

            EXPECT_FALSE(f.views().showsLabel("notes.wav")) << "the failed file's name";
            EXPECT_EQ(f.views().showsLabel("good.wav"), loadedBefore);
            EXPECT_EQ(stateOf(f), before);
            if (loadedBefore) {
                // An unchanged look does not prove that the engine still has its player, so
                // playback is really started.
                f.views().playPauseButton().sendActions(UIControlEventTouchUpInside);
                EXPECT_TRUE(f.engine->isPlaying()) << "the loaded file still plays";
            }
        }
}

// A file whose player cannot be built: the file loaded before is loaded again as it was, and stays
// the work copy; with none before, closing the alert leaves no file, and nothing of the failed one
// is kept for the next launch.
TEST(MainScreenLoading, APlayerThatCannotBeBuiltFallsBackToTheFileLoadedBefore) {
    // Refuses by file name alone, before the base class is asked, so analysis and copying succeed
    // and only the last stage of the load fails. Other names load as usual.
    struct EngineRefusingAPlayer : VLAudioEngine {
        bool activatePlayer(const Foundation::URL& url) override {
            return url.lastPathComponent() != "no player.wav" && VLAudioEngine::activatePlayer(url);
        }
    };
    for (const bool loadedBefore : {false, true}) {
        SCOPED_TRACE(loadedBefore ? "a file loaded before" : "no file before");
        MainScreenFixture f;
        // Replaces the engine and the screen the fixture made. This must come before the screen is
        // shown, and the new screen must get the new engine.
        f.engine = std::make_shared<EngineRefusingAPlayer>();
        f.screen = std::make_shared<MainViewController>(f.engine);
        f.show();
        if (loadedBefore) {
            f.screen->setImportedFileToProcess(f.writeSquares("good.wav", {0.25f, 0.25f}));
            f.finishLoading();
        }
        f.screen->setImportedFileToProcess(f.writeSquares("no player.wav", {0.5f, 0.5f}));
        f.finishLoading();
        // The first run ends the failed load; the second gives the earlier file the time to load
        // again. With no file before there is nothing for it to wait for.
        f.finishLoading();
        auto alert = f.alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "Could not construct Audio Player");
        choose(*alert, "Close");
        TestSupport::advance(1.0);

        EXPECT_FALSE(f.views().showsLabel("no player.wav"));
        if (loadedBefore) {
            ASSERT_TRUE(f.screen->selectedAudioFile());
            EXPECT_EQ(f.screen->selectedAudioFile()->lastPathComponent(), "good.wav");
            EXPECT_TRUE(f.views().showsLabel("good.wav"));
            // The engine is asked as well as the screen, since the two could name different files
            // after a fallback.
            EXPECT_EQ(EngineInternals::player(*f.engine)->url().lastPathComponent(), "good.wav");
            // 0.7585776 / 0.25; the refused file's gain would have been 1.5172.
            EXPECT_NEAR(EngineInternals::preGainBooster(*f.engine)->leftGain(), 3.0343, 1e-4)
                << "its own automatic gain";
            EXPECT_EQ(f.views().waveform().points().size(), 1024u);
            EXPECT_EQ(f.workFolderNames(), std::vector<std::string>{"good.wav"});
            f.tapPlayPause();
            EXPECT_TRUE(f.engine->isPlaying());
        } else {
            EXPECT_FALSE(f.screen->selectedAudioFile());
            EXPECT_FALSE(f.views().importHint().isHidden());
            EXPECT_TRUE(f.workFolderNames().empty());
        }
    }
}

// A WAV cut short in its audio loads with what it holds: 0.57 s of the 2 s its header declares.
TEST(MainScreenLoading, ATruncatedWavLoadsWithTheAudioItHolds) {
    MainScreenFixture f;
    f.show();
    const auto url = f.writeSquares("cut short.wav", {0.25f, 0.25f}, 88200);
    // Leaves 25137 of 88200 frames, and 25137 / 44100 Hz = 0.57 s.
    const uint64_t missingFrames = 88200 - 25137;
    // A frame is two channels of four bytes, so 63063 missing frames cut 504504 bytes off the end.
    // The header is not touched and still declares the full two seconds.
    std::filesystem::resize_file(url.path(), std::filesystem::file_size(url.path()) - missingFrames * 2 * 4);
    f.screen->setImportedFileToProcess(url);
    f.finishLoading();
    EXPECT_FALSE(f.alert());
    EXPECT_EQ(f.logCount("Finished setting up audio player"), 1u);
    ASSERT_TRUE(EngineInternals::player(*f.engine));
    // The length must come from the sound that is there, not from the header's two seconds.
    EXPECT_NEAR(EngineInternals::player(*f.engine)->duration(), 0.57, 1e-6);
    EXPECT_FALSE(f.views().waveform().points().empty());
}

// Two files handed over at once, the first one bad: its late alert, closed after the second file
// has loaded, leaves the second file loaded and its controls working.
TEST(MainScreenLoading, ClosingALateAlertAboutAnOlderLoadLeavesTheNewerFileLoaded) {
    MainScreenFixture f;
    f.show();
    const auto path = f.rig.folder / "notes.wav";
    std::ofstream(path) << "these are words, not sound";
    f.screen->setImportedFileToProcess(Foundation::URL::fileURL(path.string()));
    // Follows at once, without running the loop, so the bad file's failure is reported when this
    // one is already the screen's current load.
    f.screen->setImportedFileToProcess(f.writeSquares("good.wav", {0.25f, 0.25f}));
    f.finishLoading();
    ASSERT_EQ(f.logCount("Finished setting up audio player"), 1u);
    // The alert for the older file is still open although the newer one has finished loading.
    auto alert = f.alert();
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->title, "Processing failed");
    choose(*alert, "Close");
    TestSupport::advance(1.0);

    ASSERT_TRUE(f.screen->selectedAudioFile());
    EXPECT_EQ(f.screen->selectedAudioFile()->lastPathComponent(), "good.wav");
    EXPECT_TRUE(f.views().showsLabel("good.wav"));
    // Closing the alert after a failure with no file loaded leaves the cards at 0.5 and the
    // toolbar blocked. Here that must not happen, because the alert belongs to a load that has
    // been replaced.
    EXPECT_EQ(f.screen->mainScrollView->alpha(), 1.0);
    EXPECT_TRUE(f.views().toolbar().isUserInteractionEnabled());
    EXPECT_FALSE(f.views().waveform().points().empty());
}

TEST(MainScreenLoading, FileWithoutAnExtensionIsLoadedByItsContent) {
    MainScreenFixture f;
    f.show();
    f.screen->setImportedFileToProcess(f.writeSquares("recording", {0.25f, 0.25f}));
    f.finishLoading();
    EXPECT_TRUE(f.engine->isLoaded());
    // The work copy keeps the bare name; no extension is added to it.
    EXPECT_EQ(f.workFolderNames(), std::vector<std::string>{"recording"});
    EXPECT_NEAR(EngineInternals::preGainBooster(*f.engine)->leftGain(), 3.0343, 1e-4);
}

TEST(MainScreenLoading, ResetDuringTheAnalysisStopsItAndCancelReloads) {
    MainScreenFixture f;
    f.show();
    f.screen->setImportedFileToProcess(f.writeSquares("take.wav", {0.25f, 0.25f}));
    // Option-Escape asks for a reset. It is sent before the loop has run, so it meets the load
    // halfway.
    EXPECT_TRUE(f.window->sendKey({UIKeyInput::escape, "", UIKeyModifierAlternate}));
    f.finishLoading();
    // Neither the end of the analysis nor a player may be logged, although the clock has run long
    // enough for a whole load.
    EXPECT_EQ(f.logCount("Optimal gains found"), 0u);
    EXPECT_EQ(f.logCount("Finished setting up audio player"), 0u);
    auto alert = f.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Reset Velmora");

    // Declining the reset must start the interrupted load again, and the count of one below shows
    // that it ran to its end just once.
    choose(*alert, "Cancel");
    f.finishLoading();
    EXPECT_EQ(f.logCount("Finished setting up audio player"), 1u);
    EXPECT_NEAR(EngineInternals::preGainBooster(*f.engine)->leftGain(), 3.0343, 1e-4);

    // Reset for real: the work copy goes and the import hint comes back.
    EXPECT_TRUE(f.window->sendKey({UIKeyInput::escape, "", UIKeyModifierAlternate}));
    // The alert needs the loop and some time to appear before it can be answered.
    TestSupport::runUntilIdle();
    TestSupport::advance(0.5);
    choose(*f.alert(), "Reset");
    TestSupport::advance(0.5);
    EXPECT_TRUE(f.workFolderNames().empty());
    EXPECT_FALSE(f.screen->selectedAudioFile());
    EXPECT_FALSE(f.views().importHint().isHidden());
}

TEST(MainScreenLoading, RelaunchReopensTheWorkCopyWithoutCopyingIt) {
    // What an earlier run left behind: its work copy.
    MainScreenFixture second;
    const auto source = second.writeSquares("kept.wav", {0.25f, 0.25f});
    // Done before the screen is shown, because the work folder is looked at when the screen first
    // appears.
    ASSERT_TRUE(MainScreenFixture::leaveWorkCopy(source));
    // Drops what was logged while the copy was prepared, so the counts below cover only the
    // relaunch.
    second.rig.log.clear();
    second.show();
    second.finishLoading();
    ASSERT_TRUE(second.screen->selectedAudioFile());
    // The selected file lies in the work folder itself, so it was opened in place. Together with
    // the absence of a copy line in the log this shows that nothing was copied.
    EXPECT_EQ(second.screen->selectedAudioFile()->deletingLastPathComponent().lastPathComponent(),
              "workfolder");
    EXPECT_EQ(second.logCount("Starting copy"), 0u);
    EXPECT_EQ(second.logCount("Current file: "), 1u);
    EXPECT_TRUE(second.engine->isLoaded());
}

TEST(MainScreenLoading, StoredPageOutOfRangeIsClampedOnAppearance) {
    MainScreenFixture f;
    // Has to be stored before the screen is shown, as the page is chosen on appearance.
    Foundation::UserDefaults::standard().setInteger(MainScreenSettings::lastSelectedFilterIndex, 99);
    f.show();
    const size_t pages = f.screen->mainScrollView->subviews().size();
    // One page per filter, so the highest valid index is the page count less one.
    ASSERT_EQ(pages, MasteringModel::FilterConstructor::buildFilters().size());
    const long last = long(pages) - 1;
    EXPECT_EQ(f.lastActivatedPage(), last);
    // The stored number is corrected too, not just the page shown, so the next launch starts from
    // a valid one.
    EXPECT_EQ(Foundation::UserDefaults::standard().integerForKey(MainScreenSettings::lastSelectedFilterIndex),
              last);
    // Pages lie side by side, each as wide as the scroll view, so page n starts at n times that
    // width.
    EXPECT_EQ(f.screen->mainScrollView->contentOffset().x,
              f.screen->mainScrollView->bounds().size.width * CGFloat(last));
}

TEST(MainScreenLoading, DroppedAudioFileIsLoadedAndOtherFilesAreIgnored) {
    MainScreenFixture f;
    f.show();
    const auto text = f.rig.folder / "notes.txt";
    std::ofstream(text) << "not audio";
    // The drop itself reports that it was refused. The loop still runs afterwards, so that a load
    // wrongly started would have the time to show.
    EXPECT_FALSE(UIDropInteraction::deliverDrop(*f.window, {200, 400},
                                                {Foundation::URL::fileURL(text.string()).absoluteString()}));
    TestSupport::runUntilIdle();
    EXPECT_FALSE(f.screen->selectedAudioFile());
    EXPECT_FALSE(f.alert());

    const auto song = f.writeSquares("dropped.wav", {0.25f, 0.25f});
    EXPECT_TRUE(UIDropInteraction::deliverDrop(*f.window, {200, 400}, {song.absoluteString()}));
    f.finishLoading();
    ASSERT_TRUE(f.screen->selectedAudioFile());
    // Selecting the dropped URL itself would tie the screen to a file the user may move or delete.
    EXPECT_NE(*f.screen->selectedAudioFile(), song) << "the screen works on a private copy";
    EXPECT_EQ(f.screen->selectedAudioFile()->lastPathComponent(), "dropped.wav");
    EXPECT_TRUE(f.engine->isLoaded());
}

namespace {

// The import screen the main screen shows, once its transition has ended.
std::shared_ptr<OVBasePackage::OVImportAudioViewController> importScreen(MainScreenFixture& f) {
    // Null when nothing is presented, and also when something else is, such as an alert.
    return std::dynamic_pointer_cast<OVBasePackage::OVImportAudioViewController>(
        f.screen->presentedViewController());
}

// Taps the middle of `view` where the window shows it; false when the view cannot be seen there.
bool tapOnScreen(MainScreenFixture& f, UIView& view) {
    // UIKit gives no touches to a hidden view or one with an alpha below 0.01. Only the view
    // itself is checked here, not its parents or anything lying over it.
    if (view.isHidden() || view.alpha() < 0.01)
        return false;
    const CGRect bounds = view.bounds();
    // The bounds' own origin is added because it is not zero in a scrolled view. Converting to no
    // view gives window coordinates, which the tap needs.
    const CGPoint middle = view.convertPointToView(
        {bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2}, nullptr);
    f.window->tap(middle);
    TestSupport::advance(1.0);
    // True says that the tap was sent, not that the view answered it; callers check the effect
    // themselves.
    return true;
}

// Clicks the import screen's "Import File" row, which asks the file dialog.
bool importFileRowClicked(MainScreenFixture& f) {
    auto screen = importScreen(f);
    if (!screen)
        return false;
    // The row's place is only right once the table is laid out, so layout comes before the
    // rectangle is read.
    f.window->layoutIfNeeded();
    const CGRect row = screen->tblView->rectForRow({0, 0});
    f.window->tap(screen->tblView->convertPointToView(row.center(), nullptr));
    // Time, then the queued work, then time again: the answer to the dialog can start a further
    // transition, which has to end as well.
    TestSupport::advance(1.0);
    TestSupport::runUntilIdle();
    TestSupport::advance(1.0);
    return true;
}

} // namespace

// Whenever no file is loaded the preset cards are dimmed and take no touches; a loaded file
// brightens them.
TEST(MainScreenLoading, CardsAreDimmedAndTakeNoTouchesWheneverNoFileIsLoaded) {
    // Returns with the alert still open, so each state decides whether to close it.
    const auto badFile = [](MainScreenFixture& f) {
        const auto path = f.rig.folder / "notes.wav";
        std::ofstream(path) << "these are words, not sound";
        f.screen->setImportedFileToProcess(Foundation::URL::fileURL(path.string()));
        TestSupport::runUntilIdle();
        TestSupport::advance(0.5);
    };
    const auto loadGood = [](MainScreenFixture& f) {
        f.screen->setImportedFileToProcess(f.writeSquares("good.wav", {0.25f, 0.25f}));
        f.finishLoading();
    };
    // Every entry starts from a fresh screen that has just been shown and brings it to a state
    // without a loaded file.
    const std::vector<std::pair<std::string, std::function<void(MainScreenFixture&)>>> states{
        {"a fresh start", [](MainScreenFixture&) {}},
        {"a cancelled import",
         [](MainScreenFixture& f) {
             // An empty answer means that the file dialog was cancelled.
             UIKit::FileDialogs::setResponder(
                 [](const UIKit::FileDialogRequest&) { return UIKit::FileDialogAnswer{}; });
             f.views().importButton().sendActions(UIControlEventTouchUpInside);
             TestSupport::advance(1.0);
             ASSERT_TRUE(importScreen(f));
             ASSERT_TRUE(tapOnScreen(f, *importScreen(f)->cancelButton));
             UIKit::FileDialogs::setResponder(nullptr);
         }},
        {"a failed load, its alert still open",
         [&](MainScreenFixture& f) {
             badFile(f);
             ASSERT_TRUE(f.alert());
         }},
        {"a failed load, its alert closed",
         [&](MainScreenFixture& f) {
             badFile(f);
             ASSERT_TRUE(f.alert());
             choose(*f.alert(), "Close");
         }},
        {"a reset",
         [&](MainScreenFixture& f) {
             loadGood(f);
             ASSERT_TRUE(f.window->sendKey({UIKeyInput::escape, "", UIKeyModifierAlternate}));
             TestSupport::runUntilIdle();
             ASSERT_TRUE(f.alert());
             choose(*f.alert(), "Reset");
         }},
        {"a turn of the window (portrait to landscape or back)",
         [](MainScreenFixture& f) { f.screen->willRotate(ParallaxViewController::rotationDuration); }},
    };
    for (const auto& [name, reach] : states) {
        SCOPED_TRACE(name);
        MainScreenFixture f;
        f.show();
        reach(f);
        // Lets fades end, so that the alpha read below is a final value and not one on the way.
        TestSupport::advance(1.0);
        EXPECT_FALSE(f.screen->selectedAudioFile());
        EXPECT_EQ(f.screen->mainScrollView->alpha(), 0.5);
        EXPECT_FALSE(f.screen->mainScrollView->isUserInteractionEnabled());
    }
    // The opposite case: with a file loaded the cards are bright, and a later load that fails must
    // not dim them, since the earlier file stays loaded.
    for (const bool failedAfter : {false, true}) {
        SCOPED_TRACE(failedAfter ? "a good file, then a failed load" : "a good file");
        MainScreenFixture f;
        f.show();
        loadGood(f);
        if (failedAfter) {
            badFile(f);
            ASSERT_TRUE(f.alert());
            choose(*f.alert(), "Close");
            TestSupport::advance(1.0);
        }
        EXPECT_EQ(f.screen->mainScrollView->alpha(), 1.0);
        EXPECT_TRUE(f.screen->mainScrollView->isUserInteractionEnabled());
    }
}

TEST(MainScreenLoading, ImportOpensTheImportScreenAndLoadsACopyOrKeepsTheStateWhenCancelled) {
    MainScreenFixture f;
    f.show();
    const auto song = f.writeSquares("picked.wav", {0.25f, 0.25f});
    std::filesystem::path answer;
    // The responder reads the path by reference at each call: while it is empty the dialog is
    // cancelled, and once it is set the dialog picks that file.
    UIKit::FileDialogs::setResponder([&answer](const UIKit::FileDialogRequest&) {
        return answer.empty() ? UIKit::FileDialogAnswer{} : UIKit::FileDialogAnswer{answer};
    });

    // Cancelled with no file loaded: the buttons come back, and so does the hint.
    auto& import = f.views().importButton();
    import.sendActions(UIControlEventTouchUpInside);
    TestSupport::advance(1.0);
    ASSERT_TRUE(importScreen(f)) << "the import screen, not a bare file dialog";
    // Tapped through the window, so the button also has to be visible and reachable.
    ASSERT_TRUE(tapOnScreen(f, *importScreen(f)->cancelButton));
    TestSupport::advance(1.0);
    EXPECT_FALSE(f.screen->presentedViewController());
    EXPECT_FALSE(f.screen->selectedAudioFile());
    EXPECT_FALSE(f.views().exportButton().isHidden());
    EXPECT_FALSE(import.isHidden());
    EXPECT_FALSE(f.views().importHint().isHidden());

    // From here on the same responder picks the song.
    answer = song.path();
    import.sendActions(UIControlEventTouchUpInside);
    TestSupport::advance(1.0);
    ASSERT_TRUE(importFileRowClicked(f));
    f.finishLoading();
    // The responder is global and refers to a local variable, so it has to be removed before the
    // test ends.
    UIKit::FileDialogs::setResponder(nullptr);
    EXPECT_FALSE(f.screen->presentedViewController()) << "the import screen is taken away";
    ASSERT_TRUE(f.screen->selectedAudioFile());
    EXPECT_EQ(f.screen->selectedAudioFile()->lastPathComponent(), "picked.wav");
    EXPECT_NE(*f.screen->selectedAudioFile(), song) << "the import folder's copy";
    EXPECT_TRUE(f.engine->isLoaded());

    f.views().exportButton().sendActions(UIControlEventTouchUpInside);
    TestSupport::advance(0.5);
    ASSERT_TRUE(f.alert());
    // The title tells the two alerts apart: without a file the same button brings up "No file
    // selected".
    EXPECT_EQ(f.alert()->title, "Export") << "with a file the export menu opens, not the alert";
}

// Whatever state the screen is in (no file yet, an import cancelled with no file, a file loaded, a
// relaunch that reopened the last file), a click on what it shows opens the import screen, whose
// "Import File" opens the file dialog; and once a file is loaded the export button opens the
// export menu.
TEST(MainScreenLoading, EveryStateOffersAWayToOpenAFileAndEveryLoadedFileCanBeExported) {
    // Counts how often the file dialog is asked for, across both launches below.
    int dialogs = 0;
    std::filesystem::path answer;
    UIKit::FileDialogs::setResponder([&](const UIKit::FileDialogRequest&) {
        ++dialogs;
        return answer.empty() ? UIKit::FileDialogAnswer{} : UIKit::FileDialogAnswer{answer};
    });
    const auto exportMenuOpens = [](MainScreenFixture& f) {
        if (!tapOnScreen(f, f.views().exportButton()) || !f.alert() || f.alert()->title != "Export")
            return false;
        // The menu is closed again so that it does not lie over the buttons tapped next.
        choose(*f.alert(), "Cancel");
        TestSupport::advance(1.0);
        return true;
    };
    // A dialog asked for from the import screen and cancelled, then the import screen cancelled.
    const auto dialogOpenedAndCancelled = [&](MainScreenFixture& f) {
        // Compared with the count afterwards, so exactly one dialog must have opened, and the
        // import screen must still be there once the dialog is cancelled.
        const int before = dialogs;
        if (!importFileRowClicked(f) || dialogs != before + 1 || !importScreen(f))
            return false;
        tapOnScreen(f, *importScreen(f)->cancelButton);
        TestSupport::advance(1.0);
        return !f.screen->presentedViewController();
    };
    {
        MainScreenFixture f;
        f.show();
        // Taps go through the window here and land on whatever is on top, so the first launch's
        // advice has to be closed first.
        f.dismissTutorial();
        TestSupport::advance(1.0);
        ASSERT_TRUE(tapOnScreen(f, f.views().importHint())) << "no file yet: the hint";
        EXPECT_TRUE(dialogOpenedAndCancelled(f));

        EXPECT_FALSE(f.views().importHint().isHidden()) << "cancelled with no file: the hint stays";
        ASSERT_TRUE(tapOnScreen(f, f.views().importButton())) << "cancelled with no file: the import button";
        EXPECT_TRUE(dialogOpenedAndCancelled(f));

        answer = f.writeSquares("picked.wav", {0.25f, 0.25f}).path();
        ASSERT_TRUE(tapOnScreen(f, f.views().importButton()));
        ASSERT_TRUE(importFileRowClicked(f));
        f.finishLoading();
        ASSERT_TRUE(f.screen->selectedAudioFile());
        EXPECT_TRUE(exportMenuOpens(f)) << "a file picked in the dialog";
        // Back to cancelling, this time with a file loaded.
        answer.clear();
        ASSERT_TRUE(tapOnScreen(f, f.views().importButton())) << "a file loaded: the import button";
        EXPECT_TRUE(dialogOpenedAndCancelled(f));
        // One dialog from the hint, one from the button without a file, one that picked the song
        // and one cancelled afterwards make four.
        EXPECT_EQ(dialogs, 4);
        EXPECT_TRUE(f.screen->selectedAudioFile()) << "a cancelled import keeps the file";
    }
    {
        // The next start reopens the work copy the run before left.
        MainScreenFixture relaunched;
        // The first fixture has been destroyed by now, so this launch finds only the copy left
        // here.
        ASSERT_TRUE(MainScreenFixture::leaveWorkCopy(relaunched.writeSquares("kept.wav", {0.25f, 0.25f})));
        relaunched.show();
        relaunched.finishLoading();
        relaunched.dismissTutorial();
        TestSupport::advance(1.0);
        ASSERT_TRUE(relaunched.screen->selectedAudioFile());
        EXPECT_TRUE(exportMenuOpens(relaunched)) << "a file reopened at the start";
        ASSERT_TRUE(tapOnScreen(relaunched, relaunched.views().importButton()))
            << "after a relaunch: the import button";
        EXPECT_TRUE(dialogOpenedAndCancelled(relaunched));
        // The relaunch adds a single dialog to the four before.
        EXPECT_EQ(dialogs, 5);
    }
    UIKit::FileDialogs::setResponder(nullptr);
}

TEST(MainScreenLoading, ExportWithoutAFileExplains) {
    MainScreenFixture f;
    f.show();
    f.views().exportButton().sendActions(UIControlEventTouchUpInside);
    TestSupport::advance(0.5);
    ASSERT_TRUE(f.alert());
    EXPECT_EQ(f.alert()->title, "No file selected");
    EXPECT_EQ(f.alert()->message(), "Please select an audio file to work with first.");
    // Stops before the first action is read if there is none. The only way on is to close the
    // alert.
    ASSERT_EQ(f.alert()->actions().size(), 1u);
    EXPECT_EQ(f.alert()->actions()[0]->style(), UIKit::UIAlertActionStyle::cancel);
}

TEST(MainScreenLoading, FileHandedOverBeforeTheFirstAppearanceWinsOverTheWorkCopyAndTheTutorialShowsOnce) {
    MainScreenFixture f;
    ASSERT_TRUE(MainScreenFixture::leaveWorkCopy(f.writeSquares("old.wav", {0.5f, 0.5f})));
    // Handed over before the screen is shown, so the screen must hold on to the URL and start the
    // load on appearance, ahead of the older work copy.
    f.screen->setImportedFileToProcess(f.writeSquares("new.wav", {0.25f, 0.25f}));
    EXPECT_FALSE(f.screen->selectedAudioFile()) << "nothing happens before the screen has appeared";
    f.show();
    f.finishLoading();
    ASSERT_TRUE(f.screen->selectedAudioFile());
    EXPECT_EQ(f.screen->selectedAudioFile()->lastPathComponent(), "new.wav");
    // The older copy is gone: the work folder holds just the file now loaded.
    EXPECT_EQ(f.workFolderNames(), std::vector<std::string>{"new.wav"});
    EXPECT_FALSE(f.views().tutorial().isHidden());

    // Built inside the same fixture, whose settings have not been reset since, so it sees what the
    // first screen stored. Loading its view is enough here; it never appears in the window.
    auto next = std::make_shared<MainViewController>(f.engine);
    next->loadViewIfNeeded();
    EXPECT_TRUE(MainScreenViews{next->view()}.tutorial().isHidden()) << "shown on the first launch only";
}
