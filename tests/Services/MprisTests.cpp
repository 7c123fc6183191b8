/*
 * These tests drive the application's media-player presence from the outside: playerctl runs as a
 * separate program, talks to this process over a D-Bus session bus, and the tests check what it
 * prints and which remote commands arrive. The fixture first starts a private bus and puts its
 * address in the environment, then creates the Qt application, then begins receiving remote
 * control events, because the address has to be in place before anything connects. It then
 * registers counting handlers and publishes a paused track for the tools to read.
 */
#include "Services/MediaPlayer/MPNowPlayingInfoCenter.h"
#include "Services/MediaPlayer/MPRemoteCommandCenter.h"
#include "Services/MediaPlayer/RemoteControlEvents.h"
#include "support/ExternalTools.h"
#include "support/RunWhileServing.h"
#include "support/TestRuntime.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <signal.h>

using namespace Services;
using TestSupport::runWhileServing;

namespace {

QCoreApplication& application() {
    // QCoreApplication keeps a reference to argc and the argv pointers for its whole life, so they
    // are static here. The application object is made on the first call and never deleted, so one
    // instance serves all tests of the process.
    static int argc = 1;
    static char name[] = "ServicesTests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// A session bus of this test process's own, so parallel test processes never share the player's
// name. Started once; ended when the process exits.
bool startPrivateSessionBus() {
    // The outcome is kept, a failure included: after one failed start the later tests skip at once
    // and no second daemon is tried.
    static const bool started = [] {
        // With --fork the launched process exits once the daemon runs in the background, so
        // pclose() below returns instead of waiting for the daemon's end. The address is read as
        // the first line and the process id as the second.
        FILE* pipe = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        if (!pipe) {
            return false;
        }
        std::array<char, 512> address{};
        std::array<char, 64> pid{};
        const bool read = fgets(address.data(), address.size(), pipe) && fgets(pid.data(), pid.size(), pipe);
        pclose(pipe);
        if (!read) {
            return false;
        }
        std::string text(address.data());
        // Strips the line break that fgets keeps. If the text were nothing but line breaks, npos +
        // 1 wraps to 0 and the whole text goes.
        text.erase(text.find_last_not_of("\n") + 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", text.c_str(), 1);
        // Static, because atexit takes a plain function and the lambda therefore cannot capture
        // the id.
        static const int daemon = std::atoi(pid.data());
        std::atexit([] { kill(daemon, SIGTERM); });
        return true;
    }();
    return started;
}

// Runs a command on another thread while this thread serves the session bus; gives its output.
class MediaControls : public testing::Test {
protected:
    void SetUp() override {
        VELMORA_REQUIRE_PROGRAMS("dbus-daemon", "playerctl");
        if (!startPrivateSessionBus()) {
            GTEST_SKIP() << "dbus-daemon could not start a session bus";
        }
        application();
        ASSERT_TRUE(beginReceivingRemoteControlEvents());
        auto& commands = MPRemoteCommandCenter::shared();
        toggleTarget_ = commands.togglePlayPauseCommand.addTarget([this](const MPRemoteCommandEvent&) {
            ++toggles_;
            return MPRemoteCommandHandlerStatus::success;
        });
        seekTarget_ =
            commands.changePlaybackPositionCommand.addTarget([this](const MPRemoteCommandEvent& event) {
                // An event without a position gives -1, which no valid seek produces, so the tests
                // can tell it from a real target.
                seekedTo_ = event.positionTime.value_or(-1);
                return MPRemoteCommandHandlerStatus::success;
            });
        // The tests read these values back. The state is paused, so the position stays at 1.5
        // while playerctl starts, and the length of 42 puts 12 inside the track and 400 outside
        // it.
        MPNowPlayingInfo info;
        info.title = "Take 3.wav";
        info.artist = "Velmora";
        info.playbackDuration = 42;
        info.elapsedPlaybackTime = 1.5;
        MPNowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(info);
        MPNowPlayingInfoCenter::defaultCenter().setPlaybackState(MPNowPlayingPlaybackState::paused);
    }
    // The command center is shared and outlives the fixture, while both handlers hold `this`; left
    // registered, they would write into a destroyed test.
    void TearDown() override {
        auto& commands = MPRemoteCommandCenter::shared();
        commands.togglePlayPauseCommand.removeTarget(toggleTarget_);
        commands.changePlaybackPositionCommand.removeTarget(seekTarget_);
        endReceivingRemoteControlEvents();
    }

    TestSupport::TestRuntime runtime_;
    MPRemoteCommand::Target toggleTarget_ = 0;
    MPRemoteCommand::Target seekTarget_ = 0;
    int toggles_ = 0;
    double seekedTo_ = -1;
};

} // namespace

// The whole output is compared, closing line break included. playerctl prints a position in
// seconds with six decimals, so 1.5 reads "1.500000".
TEST_F(MediaControls, DesktopToolsSeeThePlayerAndItsTrack) {
    EXPECT_EQ(runWhileServing("playerctl --player=velmora_pro status"), "Paused\n");
    EXPECT_EQ(runWhileServing("playerctl --player=velmora_pro metadata title"), "Take 3.wav\n");
    EXPECT_EQ(runWhileServing("playerctl --player=velmora_pro metadata artist"), "Velmora\n");
    EXPECT_EQ(runWhileServing("playerctl --player=velmora_pro position"), "1.500000\n");
}

// The handler counts but leaves the playback state alone. The state therefore stays paused through
// the first three commands: play-pause gives 1, pause adds nothing, play gives 2. Once the test
// itself sets playing, pause gives 3, and next must not end up at the toggle.
TEST_F(MediaControls, PlayPausePlayAndPauseReachTheToggleAsTheStateRequires) {
    runWhileServing("playerctl --player=velmora_pro play-pause");
    EXPECT_EQ(toggles_, 1);
    runWhileServing("playerctl --player=velmora_pro pause"); // already paused: nothing to do
    EXPECT_EQ(toggles_, 1);
    runWhileServing("playerctl --player=velmora_pro play");
    EXPECT_EQ(toggles_, 2);
    MPNowPlayingInfoCenter::defaultCenter().setPlaybackState(MPNowPlayingPlaybackState::playing);
    runWhileServing("playerctl --player=velmora_pro pause");
    EXPECT_EQ(toggles_, 3);
    runWhileServing("playerctl --player=velmora_pro next");
    EXPECT_EQ(toggles_, 3);
}

TEST_F(MediaControls, SetPositionSeeksWithinTheTrack) {
    runWhileServing("playerctl --player=velmora_pro position 12");
    EXPECT_DOUBLE_EQ(seekedTo_, 12);
    // Back to the "no seek" value, otherwise an ignored 400 would look the same as the 12 left
    // from before.
    seekedTo_ = -1;
    runWhileServing("playerctl --player=velmora_pro position 400"); // past the end: ignored
    EXPECT_DOUBLE_EQ(seekedTo_, -1);
}
