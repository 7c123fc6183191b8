// The main screen holds the desktop's screensaver off from the moment a file's player is made,
// through pauses and the end of the file, until playback is stopped or the application exits;
// seen from a stand-in screensaver on a private session bus (StandInScreenSaver.h).

#include "MainScreenFixture.h"

#include "StandInScreenSaver.h"
#include "UIKit/Application/UIApplication.h"

#include <gtest/gtest.h>

using namespace ScreenSaverTesting;

namespace {

// One screen goes through all the steps in order, each starting from the state the one before
// left, so a step cannot be moved or dropped without looking at its neighbours.
TEST(MainScreenIdleTimer, TheScreenSaverIsHeldOffFromTheLoadedPlayerUntilPlaybackStops) {
    VELMORA_REQUIRE_PROGRAMS("dbus-daemon");
    MainScreenFixture f;
    // Declared after the fixture, so it is destroyed first, while the scratch folder it was given
    // still exists.
    PrivateSessionBus bus(f.rig.folder.path());
    if (!bus.applicationReachesStandIn())
        GTEST_SKIP() << "no private session bus could be started, or another was in use";
    auto& application = UIKit::UIApplication::shared();
    f.show();
    f.dismissTutorial();
    ASSERT_FALSE(application.isIdleTimerDisabled()) << "nothing to hold the screensaver off for yet";

    const auto pressOptionEscape = [&f] {
        f.window->sendKey({UIKit::UIKeyInput::escape, "", UIKit::UIKeyModifierAlternate});
        TestSupport::runUntilIdle();
    };
    // A failed assertion in here leaves only the lambda: the test is marked as failed, but the
    // remaining steps still run.
    const auto chooseInAlert = [&f](const std::string& title) {
        auto alert = f.alert();
        ASSERT_TRUE(alert);
        for (const auto& action : alert->actions())
            if (action->title() == title)
                return alert->choose(action);
        FAIL() << "no action " << title;
    };
    const struct {
        const char* step;
        std::function<void()> run;
        bool held;
    } steps[] = {
        {"a file handed over is analysed",
         [&] {
             f.screen->setImportedFileToProcess(f.writeSquares("song.wav", {0.25f, 0.25f}));
         },
         false},
        {"its player is made", [&] { f.finishLoading(); }, true},
        {"play", [&] { f.tapPlayPause(); }, true},
        {"pause", [&] { f.tapPlayPause(); }, true},
        {"play again", [&] { f.tapPlayPause(); }, true},
        {"the end of the file",
         [&] {
             // The file lasts one second, 44100 frames at 44100 Hz, so pulling 1.2 goes past its
             // end.
             EngineTestRig::pull(*f.engine, 1.2);
             TestSupport::runUntilIdle();
         },
         true},
        {"stopped by a reset",
         [&] {
             pressOptionEscape();
             chooseInAlert("Reset");
             TestSupport::advance(1.0);
         },
         false},
        {"another file is analysed",
         [&] { f.screen->setImportedFileToProcess(f.writeSquares("next.wav", {0.25f})); }, false},
        {"loaded and playing",
         [&] {
             f.finishLoading();
             f.tapPlayPause();
         },
         true},
        {"the next file stops the one playing",
         [&] {
             // Checked only once the new player is made, so the state expected after this step is
             // held again.
             f.screen->setImportedFileToProcess(f.writeSquares("last.wav", {0.25f}));
             f.finishLoading();
         },
         true},
        {"the application quits", [&] { application.terminate(); }, false},
    };
    // Calls pile up over all steps, so a step that causes none is judged by the last call of an
    // earlier one.
    std::vector<ScreenSaverCall> calls;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.run();
        EXPECT_EQ(application.isIdleTimerDisabled(), s.held);
        for (auto& call : bus.screenSaver().takeCalls())
            calls.push_back(call);
        // The application's own flag and what reached the bus must agree. Before any call the
        // screensaver counts as let go.
        EXPECT_EQ(calls.empty() ? "UnInhibit" : calls.back().method, s.held ? "Inhibit" : "UnInhibit");
    }
    // Each hold is let go with the cookie it got, and no hold is asked for twice in a row.
    ASSERT_EQ(calls.size() % 2, 0u);
    // Calls are read in pairs, 0 with 1, 2 with 3 and so on. How many pairs there are is left
    // open.
    for (size_t i = 0; i + 1 < calls.size(); i += 2) {
        EXPECT_EQ(calls[i].method, "Inhibit") << i;
        EXPECT_EQ(calls[i].application, "Velmora Pro");
        EXPECT_EQ(calls[i + 1].method, "UnInhibit") << i;
        EXPECT_EQ(calls[i + 1].cookie, calls[i].cookie) << i;
    }
}

} // namespace
