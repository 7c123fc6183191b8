/*
 * Drives the one shared AVAudioSession through its category, activation, route and notification
 * calls, and opens files with AVAudioPlayer to read their rate and length. The session outlives a
 * test, so the fixture resets it before and after each one; a provider, set route or injected
 * failure could otherwise reach the next test. State changes take effect at once, while
 * notifications wait on the main queue until the test runs it.
 */
#include "AVFoundation/AVAudioPlayer.h"
#include "AVFoundation/AVAudioSession.h"

#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace AVFoundation;

namespace {

class AudioSession : public testing::Test {
protected:
    void SetUp() override { session().reset(); }
    void TearDown() override { session().reset(); }
    static AVAudioSession& session() { return AVAudioSession::sharedInstance(); }

    // Built before SetUp and destroyed after TearDown, so both resets run while it exists.
    TestSupport::TestRuntime runtime_;
};

} // namespace

TEST_F(AudioSession, RecordsCategoryOptionsAndActivation) {
    const uint32_t options = AVAudioSessionCategoryOptionMixWithOthers |
                             AVAudioSessionCategoryOptionAllowBluetooth |
                             AVAudioSessionCategoryOptionAllowBluetoothA2DP;
    EXPECT_TRUE(session().setCategory(AVAudioSessionCategory::playback, options));
    EXPECT_EQ(session().category(), AVAudioSessionCategory::playback);
    EXPECT_EQ(session().categoryOptions(), options);
    EXPECT_TRUE(session().setActive(true, AVAudioSessionSetActiveOptionNotifyOthersOnDeactivation));
    EXPECT_TRUE(session().isActive());

    // From here both calls fail with the errors given. A refused call hands over that error and
    // leaves the earlier state: the session stays active and the category stays playback.
    session().setActivationFailure(AVError{561017449, "The session cannot be activated"});
    session().setCategoryFailure(AVError{-50, "No such category"});
    AVError error;
    EXPECT_FALSE(session().setActive(false, 0, &error));
    EXPECT_EQ(error.code, 561017449);
    EXPECT_TRUE(session().isActive());
    EXPECT_FALSE(session().setCategory(AVAudioSessionCategory::ambient, 0, &error));
    EXPECT_EQ(error.code, -50);
    EXPECT_EQ(session().category(), AVAudioSessionCategory::playback);
}

TEST_F(AudioSession, RouteComesFromTheProviderUnlessSet) {
    session().setRouteProvider([] {
        return AVAudioSessionRouteDescription{{{AVAudioSessionPortHDMI, "Monitor"}}};
    });
    EXPECT_EQ(session().currentRoute().outputs.at(0).portName, "Monitor");
    const AVAudioSessionRouteDescription headphones{{{AVAudioSessionPortHeadphones, "Headphones"}}};
    // A set route wins over the provider. Once both are cleared, the answer falls back to the
    // built-in speaker.
    session().setCurrentRoute(headphones);
    EXPECT_EQ(session().currentRoute(), headphones);
    session().setRouteProvider(nullptr);
    session().setCurrentRoute(std::nullopt);
    EXPECT_EQ(session().currentRoute().outputs.at(0).portType, AVAudioSessionPortBuiltInSpeaker);
}

TEST_F(AudioSession, TheSoundServersRouteAlwaysHasAnOutput) {
    // The output depends on the machine, so the test asks for one with a type and a name and not
    // for particular values.
    const auto route = session().currentRoute();
    ASSERT_EQ(route.outputs.size(), 1u);
    EXPECT_FALSE(route.outputs[0].portType.empty());
    EXPECT_FALSE(route.outputs[0].portName.empty());
}

TEST_F(AudioSession, NotificationsReachTheirObserversOnTheMainQueue) {
    std::vector<std::pair<std::string, uint64_t>> seen;
    // Makes an observer that notes the name and the number under `key`. The key is captured by
    // value because the parameter is gone when a notification arrives; `seen` is held by reference
    // and must outlive the delivery. The number must be stored as uint64_t, since any_cast throws
    // on another type.
    const auto record = [&](const char* key) {
        return [&, key](const AVAudioSessionNotification& notification) {
            EXPECT_EQ(notification.object, &session());
            ASSERT_TRUE(notification.userInfo);
            seen.emplace_back(notification.name, std::any_cast<uint64_t>(notification.userInfo->at(key)));
        };
    };
    const auto interruption = session().addObserver(AVAudioSessionInterruptionNotification,
                                                    record(AVAudioSessionInterruptionTypeKey));
    session().addObserver(AVAudioSessionRouteChangeNotification, record(AVAudioSessionRouteChangeReasonKey));

    const AVAudioSessionRouteDescription bluetooth{{{AVAudioSessionPortBluetoothA2DP, "Earbuds"}}};
    // Both notifications are queued here, but the route itself changes right away.
    session().postRouteChange(AVAudioSessionRouteChangeReason::newDeviceAvailable, bluetooth);
    session().postInterruption(AVAudioSessionInterruptionType::began);
    EXPECT_TRUE(seen.empty()) << "delivered later, on the main queue";
    EXPECT_EQ(session().currentRoute(), bluetooth);
    TestSupport::runUntilIdle();
    // Posting order counts, not the order in which the observers were added.
    const std::vector<std::pair<std::string, uint64_t>> expected = {
        {AVAudioSessionRouteChangeNotification, 1}, {AVAudioSessionInterruptionNotification, 1}};
    EXPECT_EQ(seen, expected);

    session().removeObserver(interruption);
    session().postInterruption(AVAudioSessionInterruptionType::ended);
    TestSupport::runUntilIdle();
    // The removed observer misses the third notification, so the count stays at 2.
    EXPECT_EQ(seen.size(), 2u);
}

TEST(AudioPlayerProbe, ReportsTheFilesRateOrFails) {
    TestSupport::ScratchFolder scratch(false);
    const auto path = scratch / "tone.flac";
    ASSERT_EQ(
        TestSupport::runCommand("sox -r 22050 -n " + TestSupport::shellQuoted(path) + " synth 0.5 sine 440")
            .status,
        0);
    const auto player = AVAudioPlayer::contentsOf(Foundation::URL::fileURL(path.string()));
    ASSERT_TRUE(player);
    EXPECT_EQ(player->sampleRate(), 22050);
    // 11025 frames at 22050 Hz are exactly half a second.
    EXPECT_DOUBLE_EQ(player->duration(), 0.5);
    AVError error;
    EXPECT_FALSE(
        AVAudioPlayer::contentsOf(Foundation::URL::fileURL((scratch / "none.wav").string()), &error));
    EXPECT_EQ(error.code, AVAudioFileErrorUnreadable);
}
