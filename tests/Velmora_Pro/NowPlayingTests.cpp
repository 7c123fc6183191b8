/*
 * Sends media commands to the overseer and checks three results: what the engine does, which
 * events are relayed to a subscriber, and what the now-playing centre shows. The overseer is a
 * process-wide singleton that reaches the engine through a source function, so a test installs its
 * own engine first and takes it away at the end. Commands are handled partly on the main queue,
 * which has to be drained before a result is read. The last test repeats the play, seek and pause
 * cycle through playerctl on a private session bus.
 */
#include "OVBasePackage/EngineTestRig.h"
#include "Services/MediaPlayer/MPNowPlayingInfoCenter.h"
#include "Services/MediaPlayer/MPRemoteCommandCenter.h"
#include "Services/MediaPlayer/RemoteControlEvents.h"
#include "StandInScreenSaver.h"
#include "Velmora_Pro/NowPlaying/OVAudioOverseeer.h"
#include "Velmora_Pro/NowPlaying/OVNowPlayingManager.h"
#include "support/ExternalTools.h"
#include "support/RunWhileServing.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Services;
using namespace OVBasePackage;
using namespace VelmoraPro;

namespace {

// Records the overseer's relayed events in order, together with their optional position, so a test
// can count them and look at the last one.
struct NowPlaying : testing::Test {
    EngineTestRig rig;
    std::shared_ptr<OVAudioEngine> engine = std::make_shared<OVAudioEngine>();
    std::vector<std::pair<OVAudioOverseeerEvent, std::optional<double>>> relayed;

    NowPlaying() {
        // The source and both subscriptions capture this, and the overseer outlives the fixture,
        // so the destructor has to undo all of them before the members go.
        OVAudioOverseeer::setEngineSource([this] { return engine; });
        auto& overseer = OVAudioOverseeer::shared();
        overseer.subscribeTo(OVAudioOverseeerEvent::playPauseTapped, "trackboard",
                             [this](std::optional<double> p) {
                                 relayed.emplace_back(OVAudioOverseeerEvent::playPauseTapped, p);
                             });
        overseer.subscribeTo(OVAudioOverseeerEvent::playheadPositionChanged, "trackboard",
                             [this](std::optional<double> p) {
                                 relayed.emplace_back(OVAudioOverseeerEvent::playheadPositionChanged, p);
                             });
    }
    ~NowPlaying() override {
        OVAudioOverseeer::shared().unsubscribe("trackboard");
        OVAudioOverseeer::setEngineSource(nullptr);
    }

    void load(double seconds) {
        engine->construct();
        ASSERT_TRUE(engine->activatePlayer(rig.writeTone("Take 3.wav", seconds)));
    }
    // Delivers the command, lets the engine render a little, and runs what the main queue holds.
    void send(MPRemoteCommand& command, MPRemoteCommandEvent event = {}) {
        // The order matters: the queue runs first so that the command has taken effect, then 0.05
        // s is rendered, and the refresh publishes the resulting state. A position read afterwards
        // therefore lies about 0.05 s past a seek made while playing.
        command.send(event);
        TestSupport::runUntilIdle();
        EngineTestRig::pull(*engine, 0.05);
        OVAudioOverseeer::refreshNowPlaying();
    }
    static MPRemoteCommandCenter& commands() { return MPRemoteCommandCenter::shared(); }
    static const MPNowPlayingInfo& shown() {
        return MPNowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    }
};

} // namespace

TEST_F(NowPlaying, BeforeAnyLoadTheControlsShowNoSong) {
    // Replaces the source set by the constructor, so the refresh finds no engine and publishes its
    // placeholder values.
    OVAudioOverseeer::setEngineSource(nullptr);
    OVAudioOverseeer::refreshNowPlaying();
    EXPECT_EQ(shown().title, "No Song Loaded");
    EXPECT_EQ(shown().artist, "Velmora");
    EXPECT_DOUBLE_EQ(shown().playbackDuration, 0);
    EXPECT_EQ(shown().artwork.width, 512);
    EXPECT_EQ(MPNowPlayingInfoCenter::defaultCenter().playbackState(), MPNowPlayingPlaybackState::paused);
}

TEST_F(NowPlaying, PlayPauseAndToggleAllToggleTheEngineByItsStatus) {
    load(3);
    OVAudioOverseeer::shared();
    // Play is reported as disabled, yet sending it further down still starts the engine: the flag
    // describes what is offered and does not block delivery.
    EXPECT_FALSE(commands().playCommand.isEnabled());
    EXPECT_FALSE(commands().nextTrackCommand.isEnabled());
    EXPECT_TRUE(commands().togglePlayPauseCommand.isEnabled());

    send(commands().togglePlayPauseCommand);
    EXPECT_EQ(engine->playerStatus(), AudioGraph::PlayerStatus::playing);
    EXPECT_EQ(shown().title, "Take 3.wav");
    EXPECT_DOUBLE_EQ(shown().playbackRate, 1);

    send(commands().pauseCommand);
    // Checks for anything but playing, so the test does not depend on which idle status the engine
    // reports after a pause.
    EXPECT_NE(engine->playerStatus(), AudioGraph::PlayerStatus::playing);
    send(commands().playCommand);
    EXPECT_EQ(engine->playerStatus(), AudioGraph::PlayerStatus::playing);
    // Toggle, pause and play are each relayed as the same playPauseTapped event, which gives three
    // entries, and the first carries no position.
    ASSERT_EQ(relayed.size(), 3u);
    EXPECT_FALSE(relayed[0].second);
    engine->stop();
}

TEST_F(NowPlaying, PositionChangesSeekAndResumeOnlyWhilePlaying) {
    load(4);
    OVAudioOverseeer::shared();
    send(commands().changePlaybackPositionCommand, MPRemoteCommandEvent{1.5});
    EXPECT_NE(engine->playerStatus(), AudioGraph::PlayerStatus::playing);
    // Nothing plays, so the 0.05 s rendered by send() does not move the position and 1.5 can be
    // compared exactly.
    EXPECT_DOUBLE_EQ(EngineInternals::playbackTime(*engine).load(), 1.5);

    engine->play();
    EngineTestRig::pull(*engine, 0.05);
    send(commands().changePlaybackPositionCommand, MPRemoteCommandEvent{2.5});
    EXPECT_EQ(engine->playerStatus(), AudioGraph::PlayerStatus::playing);
    // The seek goes to 2.5 and send() then renders 0.05 s, hence 2.55 with a small tolerance.
    EXPECT_NEAR(engine->currentTime(), 2.55, 0.02);

    const auto before = relayed.size();
    // An event without a position is dropped before the relay: the count stays as it was and the
    // last entry is still the seek to 2.5.
    send(commands().changePlaybackPositionCommand, MPRemoteCommandEvent{std::nullopt});
    EXPECT_EQ(relayed.size(), before);
    ASSERT_FALSE(relayed.empty());
    EXPECT_EQ(relayed.back().second, 2.5);
    engine->stop();
}

// The status is published the moment playback starts or is moved, before the player has rendered
// its first block: a play (as the space key does it) and twenty seeks while playing each leave the
// desktop's controls showing "playing" at rate 1 from where the seek went, and a pause "paused".
TEST_F(NowPlaying, PlayAndSeekPublishPlayingBeforeThePlayerHasRendered) {
    load(30);
    OVAudioOverseeer::shared();
    const auto state = [] { return MPNowPlayingInfoCenter::defaultCenter().playbackState(); };
    for (int cycle = 0; cycle < 20; ++cycle) {
        SCOPED_TRACE(cycle);
        engine->play();
        // Play was called on the engine directly, not through a command, so the new status has to
        // be published by hand.
        OVAudioOverseeer::refreshNowPlaying();
        EXPECT_EQ(state(), MPNowPlayingPlaybackState::playing);
        EXPECT_DOUBLE_EQ(shown().playbackRate, 1);

        // Targets run from 1 to 20 seconds, well inside the 30-second tone, so playback cannot
        // reach the end during the loop.
        const double target = 1.0 + cycle;
        // Sent without the send() helper, which would render audio and refresh, and so hide a
        // status that was published too late.
        commands().changePlaybackPositionCommand.send(MPRemoteCommandEvent{target});
        TestSupport::runUntilIdle();
        EXPECT_EQ(state(), MPNowPlayingPlaybackState::playing);
        EXPECT_DOUBLE_EQ(shown().playbackRate, 1);
        EXPECT_NEAR(shown().elapsedPlaybackTime, target, 1e-6);

        // The first rendering of the cycle comes after the seek checks. The toggle then meets a
        // running player and pauses it, which leaves the next cycle to start from a pause.
        EngineTestRig::pull(*engine, 0.05);
        commands().togglePlayPauseCommand.send({});
        TestSupport::runUntilIdle();
        EXPECT_EQ(state(), MPNowPlayingPlaybackState::paused);
        EXPECT_DOUBLE_EQ(shown().playbackRate, 0);
    }
    engine->stop();
}

// The same through the desktop's own tool on a session bus: playerctl sees "Playing" after every
// play and every seek while playing, and "Paused" after every pause, over twenty cycles, with the
// player not yet having rendered its first block each time.
TEST(NowPlayingOnTheBus, PlayerctlSeesPlayingAfterEveryPlayAndSeek) {
    VELMORA_REQUIRE_PROGRAMS("dbus-daemon", "playerctl");
    TestSupport::ScratchFolder scratch;
    // Declared after the scratch folder it lives in, so it is destroyed before that folder is.
    ScreenSaverTesting::PrivateSessionBus bus(scratch.path());
    EngineTestRig rig;
    auto engine = std::make_shared<OVAudioEngine>();
    engine->construct();
    ASSERT_TRUE(engine->activatePlayer(rig.writeTone("Take 3.wav", 30)));
    // The lambda holds its own shared pointer, so the engine stays alive until the source is
    // cleared at the end of the test.
    OVAudioOverseeer::setEngineSource([engine] { return engine; });
    OVAudioOverseeer::shared();
    ASSERT_TRUE(beginReceivingRemoteControlEvents()) << "the player's name on the bus";
    OVAudioOverseeer::refreshNowPlaying();
    // The player being asked lives in this very process, so it has to keep answering the bus while
    // the tool runs. The queue is drained afterwards so that the command has taken effect before
    // the next call.
    const auto playerctl = [](const std::string& arguments) {
        const auto output = TestSupport::runWhileServing("playerctl --player=velmora_pro " + arguments);
        TestSupport::runUntilIdle();
        return output;
    };
    for (int cycle = 0; cycle < 20; ++cycle) {
        SCOPED_TRACE(cycle);
        playerctl("play");
        EXPECT_EQ(playerctl("status"), "Playing\n");
        // A plain number is an absolute position in seconds for playerctl, so the cycles seek to
        // 1, 2 and so on up to 20. No refresh is called in the loop: the overseer has to publish
        // by itself.
        playerctl("position " + std::to_string(1 + cycle));
        EXPECT_EQ(playerctl("status"), "Playing\n");
        EngineTestRig::pull(*engine, 0.05);
        playerctl("pause");
        EXPECT_EQ(playerctl("status"), "Paused\n");
    }
    engine->stop();
    // There is no fixture here, so the test itself gives up the remote-control registration and
    // the engine source, which would otherwise carry over into later tests.
    endReceivingRemoteControlEvents();
    OVAudioOverseeer::setEngineSource(nullptr);
}
