/*
 * Runs the audio engine base class against a rig that supplies the audio session, a log and tone
 * files, so no real device is involved. Two clocks are driven by hand: pulling the engine renders
 * sound and moves the play position, and running the main queue delivers queued notifications. A
 * test therefore acts, drains or pulls, and then checks counters, log lines and the internals
 * exposed for testing. The rig is created before the engine in each test and so outlives it.
 */
#include "EngineTestRig.h"

#include <gtest/gtest.h>

using namespace OVBasePackage;

using AudioGraph::PlayerStatus;

namespace {

// Counts the overridable operations the base calls on itself.
class CountingEngine final : public OVAudioEngine {
public:
    // The counter goes up before the base method runs, and the base method still runs, so the
    // engine behaves as usual while its calls to itself are counted.
    void stopPlayer() override {
        ++stops;
        OVAudioEngine::stopPlayer();
    }
    void reactivateEngine() override {
        ++reactivations;
        OVAudioEngine::reactivateEngine();
    }
    void setupAudioSession() override {
        ++sessionSetups;
        OVAudioEngine::setupAudioSession();
    }
    // Running totals since the engine was created. Setting up a graph may add to them, so most
    // checks save a total first and compare the difference afterwards.
    int stops = 0, reactivations = 0, sessionSetups = 0;
};

using namespace AVFoundation;

// The exact C++ type of the value is kept inside std::any, so a caller must pass uint64_t where
// the engine is expected to read the number; an int with the same value is a different case.
std::optional<AVAudioSessionUserInfo> withValue(const char* key, std::any value) {
    return AVAudioSessionUserInfo{{key, std::move(value)}};
}

} // namespace

TEST(OVAudioEngineSubscriptions, StoreReplaceAndRemoveByName) {
    EngineTestRig rig;
    OVAudioEngine engine;
    int first = 0, second = 0, other = 0;
    engine.subscribeTo(OVAudioEngineEvent::playbackCompleted, "", [&] { ++other; });
    engine.subscribeTo(OVAudioEngineEvent::playbackCompleted, "screen", [&] { ++first; });
    // Same event and same name as the line before, so this handler takes the place of the first
    // one. One notification then gives first 0 and second 1.
    engine.subscribeTo(OVAudioEngineEvent::playbackCompleted, "screen", [&] { ++second; });
    engine.notifySubscribers(OVAudioEngineEvent::playbackCompleted);
    TestSupport::runUntilIdle();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(other, 0);

    // The name is now registered for further events. Removing it takes no event argument and must
    // clear it from all of them, so notifying every event afterwards leaves second at 1 and other
    // at 0.
    for (auto event : {OVAudioEngineEvent::routeChanged, OVAudioEngineEvent::playbackInterrupted})
        engine.subscribeTo(event, "screen", [&] { ++other; });
    engine.unsubscribe("screen");
    for (auto event : allOVAudioEngineEvents)
        engine.notifySubscribers(event);
    TestSupport::runUntilIdle();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(other, 0);
}

TEST(OVAudioEngineSubscriptions, NotifyReadsTheTableWhenItsMainQueueTaskRuns) {
    EngineTestRig rig;
    OVAudioEngine engine;
    int late = 0, removed = 0;
    engine.subscribeTo(OVAudioEngineEvent::routeChanged, "removed", [&] { ++removed; });
    // This only queues the delivery. The changes to the table below happen before the queue runs,
    // so they decide who is called: the late handler is, the removed one is not.
    engine.notifySubscribers(OVAudioEngineEvent::routeChanged);
    engine.subscribeTo(OVAudioEngineEvent::routeChanged, "late", [&] { ++late; });
    engine.unsubscribe("removed");
    // A handler that unsubscribes everyone while the task iterates.
    engine.subscribeTo(OVAudioEngineEvent::routeChanged, "a-cleaner", [&] { engine.unsubscribe("late"); });
    // The cleaner drops the late handler during this very delivery, yet late must still reach 1. A
    // removal made by a handler may not disturb the round that is already under way.
    TestSupport::runUntilIdle();
    EXPECT_EQ(late, 1);
    EXPECT_EQ(removed, 0);
}

TEST(OVAudioEngineGraph, ConstructsOnceAndDestructOnlyAfterConstruct) {
    EngineTestRig rig;
    CountingEngine engine;
    // Nothing has been built, so this must return without logging a teardown and without creating
    // a player as a side effect.
    engine.destruct();
    EXPECT_FALSE(rig.logged("Destructing existing setup"));
    EXPECT_FALSE(EngineInternals::player(engine));

    engine.construct();
    auto player = EngineInternals::player(engine);
    // A second call must leave the existing graph alone: the player is the same object and the
    // session has been set up once, not twice.
    engine.construct();
    EXPECT_EQ(EngineInternals::player(engine), player);
    EXPECT_EQ(engine.sessionSetups, 1);
    EXPECT_TRUE(engine.isLoaded());
    EXPECT_TRUE(EngineInternals::outputMixer(engine)->hasInput(EngineInternals::booster(engine)));
    EXPECT_EQ(EngineInternals::engine(engine)->output(), EngineInternals::outputMixer(engine));
    EXPECT_TRUE(rig.logged("Sesions set to include bluetooth"));
    EXPECT_EQ(rig.session.category(), AVAudioSessionCategory::playback);
    EXPECT_EQ(rig.session.categoryOptions(), AVAudioSessionCategoryOptionMixWithOthers |
                                                 AVAudioSessionCategoryOptionAllowBluetooth |
                                                 AVAudioSessionCategoryOptionAllowBluetoothA2DP);
    EXPECT_TRUE(rig.session.isActive());

    // Kept to compare with the engine after teardown. Destructing puts a different graph engine in
    // place and takes the booster off the mixer, but keeps the player object.
    auto graphEngine = EngineInternals::engine(engine);
    engine.destruct();
    EXPECT_FALSE(engine.isLoaded());
    EXPECT_NE(EngineInternals::engine(engine), graphEngine);
    EXPECT_FALSE(EngineInternals::outputMixer(engine)->hasInput(EngineInternals::booster(engine)));
    EXPECT_EQ(EngineInternals::player(engine), player);
}

TEST(OVAudioEngineGraph, SessionActivationFailureIsLoggedAndSetupContinues) {
    EngineTestRig rig;
    // The session will refuse to become active. The closing log line must still come last, which
    // shows that the set-up runs on to its end after logging the refusal.
    rig.session.setActivationFailure(AVError{1, "refused"});
    OVAudioEngine engine;
    engine.setupAudioSession();
    EXPECT_TRUE(rig.logged("setting category or active state failed"));
    EXPECT_EQ(rig.log.back(), "Sesions set to include bluetooth");
}

TEST(OVAudioEngineTransport, PlaysPausesAndCompletesWithTheRightPositions) {
    EngineTestRig rig;
    OVAudioEngine engine;
    engine.construct();
    ASSERT_TRUE(engine.activatePlayer(rig.writeTone("tone.wav", 1.0)));
    EXPECT_DOUBLE_EQ(engine.duration(), 1.0);
    int completed = 0;
    engine.subscribeTo(OVAudioEngineEvent::playbackCompleted, "test", [&] { ++completed; });

    engine.play();
    // Position follows rendered sound, not wall time: a quarter of a second pulled puts the
    // current time at 0.25.
    EngineTestRig::pull(engine, 0.25);
    EXPECT_EQ(engine.playerStatus(), PlayerStatus::playing);
    EXPECT_NEAR(engine.currentTime(), 0.25, 0.001);
    EXPECT_GT(engine.leftAmplitude(), 0.3);

    // Pausing stores the position reached, and from here the current time is read from that stored
    // value until play starts again.
    engine.pause();
    EXPECT_NEAR(EngineInternals::playbackTime(engine), 0.25, 0.001);
    engine.updateCurrentTime(0.5);
    EXPECT_DOUBLE_EQ(engine.currentTime(), 0.5); // not playing: the stored position
    EXPECT_TRUE(rig.logged("playback time updated: "));

    // Play continues from the stored 0.5, not from the 0.25 where it was paused, so another 0.1
    // second gives 0.6.
    engine.play();
    EngineTestRig::pull(engine, 0.1);
    EXPECT_NEAR(engine.currentTime(), 0.6, 0.001);
    // 0.6 plus 0.5 passes the end of the one second tone. The subscriber is told once, the stored
    // position returns to zero and the player stops.
    EngineTestRig::pull(engine, 0.5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(EngineInternals::playbackTime(engine), 0.0);
    EXPECT_EQ(engine.playerStatus(), PlayerStatus::stopped);

    // From the very end, play starts over.
    engine.updateCurrentTime(engine.duration());
    engine.play();
    EngineTestRig::pull(engine, 0.1);
    EXPECT_NEAR(engine.currentTime(), 0.1, 0.001);
    engine.rewind();
    EXPECT_EQ(engine.playerStatus(), PlayerStatus::stopped);
    EXPECT_EQ(EngineInternals::player(engine)->editStartTime(), 0.0);
    // Longer than the whole tone, but the player was stopped by the rewind, so nothing plays to
    // its end and the completion count stays at 1.
    EngineTestRig::pull(engine, 2.0);
    EXPECT_EQ(completed, 1);
}

TEST(OVAudioEngineTransport, ActivatePlayerFollowsTheFileRateAndReportsLoadFailures) {
    EngineTestRig rig;
    CountingEngine engine;
    EXPECT_TRUE(engine.activatePlayer(rig.writeTone("before.wav", 0.1))); // no player yet: nothing loaded
    engine.construct();
    // Clears the lines written while building, so the next check on the log sees only what loading
    // a file writes.
    rig.log.clear();
    EXPECT_TRUE(engine.activatePlayer(rig.writeTone("same.wav", 0.1)));
    EXPECT_FALSE(rig.logged("Updating sample rate"));
    // This file's rate differs from the active one, so the engine must take over 48000 before
    // playing it. The file before it matched and caused no update.
    EXPECT_TRUE(engine.activatePlayer(rig.writeTone("high.wav", 0.1, 48000)));
    EXPECT_EQ(engine.activeSampleRate(), 48000);
    EXPECT_TRUE(rig.logged("Updating sample rate to new value: 48000.000000"));

    const int stops = engine.stops;
    // Set to something other than zero so that the reset on a failed load can be seen. The failure
    // also stops the player once and returns false.
    EngineInternals::playbackTime(engine) = 0.05;
    EXPECT_FALSE(engine.activatePlayer(Foundation::URL::fileURL((rig.folder / "missing.wav").string())));
    EXPECT_EQ(engine.stops, stops + 1);
    EXPECT_EQ(EngineInternals::playbackTime(engine), 0.0);
    EXPECT_TRUE(rig.logged("Failed to load player: "));
}

TEST(OVAudioEngineSession, RouteChangesActOnlyForTheFirstThreeReasonsOnceBuilt) {
    EngineTestRig rig;
    CountingEngine engine;
    int changes = 0;
    engine.subscribeTo(OVAudioEngineEvent::routeChanged, "test", [&] { ++changes; });
    rig.session.post(AVAudioSessionRouteChangeNotification,
                     withValue(AVAudioSessionRouteChangeReasonKey, uint64_t(1))); // not built yet
    TestSupport::runUntilIdle();
    engine.construct();
    struct Case {
        std::optional<AVAudioSessionUserInfo> userInfo;
        bool acts;
    };
    // Reasons 0 and 2 act while 3 and 8 do not, which puts the limit between 2 and 3. The int case
    // holds a number within the limit but in the wrong type, and is ignored just like a
    // notification with no user info.
    const std::vector<Case> cases = {
        {withValue(AVAudioSessionRouteChangeReasonKey, uint64_t(0)), true},
        {withValue(AVAudioSessionRouteChangeReasonKey, uint64_t(2)), true},
        {withValue(AVAudioSessionRouteChangeReasonKey, uint64_t(3)), false},
        {withValue(AVAudioSessionRouteChangeReasonKey, uint64_t(8)), false},
        {withValue(AVAudioSessionRouteChangeReasonKey, int(1)), false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        const int before = changes, reactivations = engine.reactivations, stops = engine.stops;
        rig.session.post(AVAudioSessionRouteChangeNotification, c.userInfo);
        EXPECT_EQ(engine.stops, stops); // handled on the main queue
        TestSupport::runUntilIdle();
        EXPECT_EQ(changes - before, c.acts ? 1 : 0);
        EXPECT_EQ(engine.reactivations - reactivations, c.acts ? 1 : 0);
        EXPECT_EQ(engine.stops - stops, c.acts ? 1 : 0);
    }
    // Two acting cases give exactly 2, so the notification posted before the graph was built was
    // never passed on, although its reason was within the limit.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(rig.logged("Audio route changed: 3 false true"));
}

TEST(OVAudioEngineSession, InterruptionsStopAndNotifyButNeverResume) {
    EngineTestRig rig;
    CountingEngine engine;
    int interruptions = 0;
    engine.subscribeTo(OVAudioEngineEvent::playbackInterrupted, "test", [&] { ++interruptions; });
    rig.session.postInterruption(AVAudioSessionInterruptionType::began); // no player
    TestSupport::runUntilIdle();
    // Subscribers hear of an interruption even when there is no player; only the stop is left out.
    EXPECT_EQ(interruptions, 1);
    EXPECT_EQ(engine.stops, 0);

    engine.construct();
    ASSERT_TRUE(engine.activatePlayer(rig.writeTone("tone.wav", 1.0)));
    engine.play();
    EngineTestRig::pull(engine, 0.1);
    const int stops = engine.stops;
    rig.session.postInterruption(AVAudioSessionInterruptionType::began);
    TestSupport::runUntilIdle();
    EXPECT_EQ(engine.stops, stops + 1);
    EXPECT_EQ(interruptions, 2);

    const int reactivations = engine.reactivations;
    // The end of an interruption reactivates the engine but does not start the player or notify
    // subscribers. The unknown type 5 posted next adds nothing, so the two posts together account
    // for one reactivation.
    rig.session.postInterruption(AVAudioSessionInterruptionType::ended);
    rig.session.post(AVAudioSessionInterruptionNotification,
                     withValue(AVAudioSessionInterruptionTypeKey, uint64_t(5)));
    TestSupport::runUntilIdle();
    EXPECT_EQ(engine.reactivations, reactivations + 1);
    EXPECT_EQ(engine.playerStatus(), PlayerStatus::stopped);
    EXPECT_EQ(interruptions, 2);
}

TEST(OVAudioEngineSession, RouteChecksReadTheCurrentOutputs) {
    EngineTestRig rig;
    OVAudioEngine engine;
    using Port = AVAudioSessionPortDescription;
    struct Case {
        std::vector<Port> outputs;
        bool bluetooth, headphones;
    };
    // Bluetooth is judged by the port type, so a Bluetooth output also counts as headphones, but
    // not the other way round. Headphone words may stand in the type or in the name and in either
    // case of letters, and one matching output among several is enough.
    const std::vector<Case> cases = {
        {{}, false, false},
        {{{"Speaker", "Speaker"}}, false, false},
        {{{AVAudioSessionPortBluetoothA2DP, "Speaker box"}}, true, true},
        {{{"BluetoothHFP", "Car"}}, true, true},
        {{{"Headphones", "Jack"}}, false, true},
        {{{"USBAudio", "My AirPods"}}, false, true},
        {{{"LineOut", "Gear"}}, false, true}, // "ear" in "gear"
        {{{"Speaker", "Speaker"}, {"USBAudio", "HEADSET"}}, false, true},
    };
    for (const auto& c : cases) {
        rig.session.setCurrentRoute(AVAudioSessionRouteDescription{c.outputs});
        EXPECT_EQ(engine.isBluetoothConnected(), c.bluetooth);
        EXPECT_EQ(engine.isHeadphonesOrBluetoothConnected(), c.headphones);
    }
}

TEST(OVAudioEngineSession, NeutralValuesWithoutNodesAndObserversRemovedOnDestruction) {
    EngineTestRig rig;
    int interruptions = 0;
    {
        OVAudioEngine engine;
        EXPECT_EQ(engine.duration(), 0.0);
        EXPECT_EQ(engine.currentTime(), 0.0);
        EXPECT_EQ(engine.leftAmplitude(), 0.0);
        EXPECT_EQ(engine.rightAmplitude(), 0.0);
        EXPECT_EQ(engine.playerStatus(), PlayerStatus::stopped);
        // Without nodes these calls have nothing to act on and must simply return.
        engine.play();
        engine.pause();
        engine.updateGain(0.5);
        engine.subscribeTo(OVAudioEngineEvent::playbackInterrupted, "test", [&] { ++interruptions; });
        // Left in the queue on purpose: the queue is not run until the engine has been destroyed,
        // so the delivery has to cope with an engine that is gone.
        rig.session.postInterruption(AVAudioSessionInterruptionType::began);
    }
    // Posted before the engine went away, delivered after: nothing happens.
    rig.session.postInterruption(AVAudioSessionInterruptionType::began);
    TestSupport::runUntilIdle();
    EXPECT_EQ(interruptions, 0);
}
