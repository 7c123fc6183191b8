/*
 * Checks how the engine gets its output device and that playback then moves forward. The first
 * test gives it a device that refuses to open and expects the null device to take over, driven by
 * the test's manual clock. The second plays in real time through PulseAudio and is skipped where
 * no server can be used. Both wait by polling the player's position against a real-time deadline,
 * so a stalled device ends in a failure instead of a hang.
 */
#include "AudioFixtures.h"
#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/AudioPlayer.h"
#include "AudioGraph/NullDevice.h"
#include "AudioGraph/RtAudioDevice.h"
#include "Foundation/Log.h"
#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace AudioGraph;

namespace {

// A device that can never be opened.
class UnavailableDevice final : public AudioDevice {
public:
    bool open(double, uint32_t, RenderSource&, std::string& error) override {
        error = "no card";
        return false;
    }
    bool start(std::string&) override { return false; }
    void stop() override {}
    void close() override {}
    bool isRealTime() const override { return true; }
    std::string name() const override { return "unavailable"; }
};

// Uses EXPECT because googletest's ASSERT macros only work in functions returning void. Ten
// seconds make 441000 frames, far more than either test plays.
std::shared_ptr<AudioPlayer> loadedPlayer(const TestSupport::ScratchFolder& folder, double seconds) {
    writeTestFile(folder / "in.wav", 44100, 2, int64_t(44100 * seconds), rampSample);
    auto player = std::make_shared<AudioPlayer>();
    EXPECT_TRUE(player->load(Foundation::URL::fileURL((folder / "in.wav").string())));
    return player;
}

} // namespace

TEST(AudioDevices, FallsBackToTheNullDeviceWithOneLogLineAndPlaybackAdvances) {
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder folder;
    std::vector<std::string> lines;
    // Installed before the engine exists, to catch anything logged while it is built and started.
    // The sink refers to a local vector, so it is removed again before the lines are examined.
    Foundation::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    AudioEngine engine(std::make_shared<UnavailableDevice>());
    auto player = loadedPlayer(folder, 10.0);
    engine.setOutput(player);
    engine.start();
    Foundation::setLogSink(nullptr);
    // Asserted rather than expected, because the next line indexes the first entry.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("null device"), std::string::npos);
    EXPECT_EQ(engine.device()->name(), "null");

    player->play(0);
    // The null device's thread renders one block per block period of the manual clock, as soon as
    // it gets to run; the clock moves in small steps so the read-ahead keeps up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The deadline uses the system's steady clock, since the manual clock only moves when this
    // loop moves it.
    while (player->currentTime() < 0.5 && std::chrono::steady_clock::now() < deadline) {
        runtime.clock().advanceBy(0.005);
        std::this_thread::yield();
    }
    engine.stop();
    EXPECT_GE(player->currentTime(), 0.5);
    EXPECT_LE(player->currentTime(), 10.0);
}

// Needs the PulseAudio server scripts/test starts (PULSE_SERVER); skips without it.
TEST(AudioDevices, PlaysThroughPulseAudio) {
    VELMORA_REQUIRE_PROGRAMS("pulseaudio");
    if (!std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "no PulseAudio server (PULSE_SERVER unset): scripts/test starts one";
    TestSupport::ScratchFolder folder;
    auto device = std::make_shared<RtAudioDevice>();
    AudioEngine engine(device);
    auto player = loadedPlayer(folder, 10.0);
    engine.setOutput(player);
    engine.start();
    // After a failed open the engine holds another device, as in the test above, so a different
    // pointer here means that the fallback took place.
    if (engine.device() != device)
        GTEST_SKIP() << "PulseAudio not reachable";
    EXPECT_EQ(device->name(), "rtaudio-pulse");
    player->play(0);
    // A new stream on a null sink may stall for about two seconds before its first callback.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (player->currentTime() < 0.2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double first = player->currentTime();
    EXPECT_GE(first, 0.2);
    EXPECT_EQ(player->status(), PlayerStatus::playing);
    // A second wait shows that the position keeps moving after the first stretch of audio. Any
    // progress is enough for the check below; the 0.2 s only decides when to stop waiting early.
    const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (player->currentTime() < first + 0.2 && std::chrono::steady_clock::now() < later)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(player->currentTime(), first);
    engine.stop();
}
