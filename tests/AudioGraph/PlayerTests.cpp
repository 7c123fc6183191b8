/*
 * Plays generated test files through a player that is the engine's only output and checks the
 * samples, clock, status and completion count that result. A test loads a file, starts the player,
 * then pulls frames by hand from the manual device. Time therefore advances by exactly the number
 * of frames asked for, which lets positions be compared as exact frame numbers. Most signals are
 * ramps, so a sample identifies the frame it came from.
 */
#include "AudioFixtures.h"
#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/AudioPlayer.h"
#include "AudioGraph/AudioSettings.h"
#include "AudioGraph/ManualDevice.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace AudioGraph;

namespace {

// Members are destroyed in reverse order, so the engine goes before the player and device it was
// given, and the runtime goes last.
struct PlayerRig {
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder folder;
    std::shared_ptr<ManualDevice> device = std::make_shared<ManualDevice>();
    std::shared_ptr<AudioPlayer> player = std::make_shared<AudioPlayer>();
    std::unique_ptr<AudioEngine> engine;
    int completions = 0;

    explicit PlayerRig(double graphRate = 44100) {
        // The rate is a static setting shared by the whole process, so it is set before the engine
        // is made and put back to 44100 by the destructor.
        AudioSettings::setSampleRate(graphRate);
        engine = std::make_unique<AudioEngine>(device);
        engine->setOutput(player);
        engine->start();
        // The handler captures this, so a rig must stay where it was built.
        player->setCompletionHandler([this] { ++completions; });
    }
    ~PlayerRig() { AudioSettings::setSampleRate(44100); }

    void load(double rate, uint32_t channels, int64_t frames) {
        const auto path = folder / "in.wav";
        writeTestFile(path, rate, channels, frames, rampSample);
        // A failed assertion here returns from load() only; the calling test carries on with
        // nothing loaded.
        ASSERT_TRUE(player->load(Foundation::URL::fileURL(path.string())));
    }
    // Pulls `frames` in blocks of 512 and appends the left and right channels.
    void pull(int64_t frames, std::vector<float>* left = nullptr, std::vector<float>* right = nullptr) {
        for (int64_t done = 0; done < frames;) {
            // The last block is cut to what remains: 12000 frames are 23 blocks of 512 and one of
            // 224.
            const auto n = uint32_t(std::min<int64_t>(512, frames - done));
            auto out = device->pull(n);
            if (left)
                left->insert(left->end(), out.left.begin(), out.left.end());
            if (right)
                right->insert(right->end(), out.right.begin(), out.right.end());
            done += n;
        }
        // Completions are counted by a handler, so pending work is run before the caller looks at
        // the counter.
        TestSupport::runUntilIdle();
    }
};

} // namespace

TEST(AudioPlayer, PlaysToTheEndAndCompletesOnce) {
    PlayerRig rig;
    rig.load(44100, 2, 10000);
    EXPECT_DOUBLE_EQ(rig.player->duration(), 10000.0 / 44100);
    EXPECT_EQ(rig.player->status(), PlayerStatus::stopped);
    rig.player->play(0);
    std::vector<float> left, right;
    rig.pull(12000, &left, &right);
    for (int64_t n : {int64_t(0), int64_t(4097), int64_t(9999)}) {
        EXPECT_EQ(left[n], rampSample(0, n));
        EXPECT_EQ(right[n], rampSample(1, n));
    }
    // Frame 9999 is the last of the file, so the next one must already be silence.
    EXPECT_EQ(left[10000], 0.0f);
    EXPECT_EQ(rig.completions, 1);
    EXPECT_EQ(rig.player->status(), PlayerStatus::stopped);
    EXPECT_DOUBLE_EQ(rig.player->currentTime(), rig.player->duration());
    // Pulling on past the end must not report the same ending again.
    rig.pull(2048);
    EXPECT_EQ(rig.completions, 1);
}

TEST(AudioPlayer, StopAndReplayNeverComplete) {
    PlayerRig rig;
    rig.load(44100, 2, 4000);
    rig.player->play(0);
    rig.pull(1024);
    rig.player->stop();
    // 8192 frames would run well past the 4000-frame file, so a play that survived stop() would be
    // caught completing.
    rig.pull(8192);
    EXPECT_EQ(rig.completions, 0);
    // A new play() replaces the running one without completing it; the new one completes.
    rig.player->play(0);
    rig.pull(1024);
    // 0.05 s is frame 2205, which leaves 1795 frames; the 8192 pulled next pass the end of this
    // play and would pass that of the replaced one too.
    rig.player->play(0.05);
    rig.pull(8192);
    EXPECT_EQ(rig.completions, 1);
}

TEST(AudioPlayer, PauseHoldsThePositionAndResumeContinuesFromIt) {
    PlayerRig rig;
    rig.load(44100, 2, 44100);
    rig.player->play(0.5);
    // The status stays at scheduling until the device first pulls.
    EXPECT_EQ(rig.player->status(), PlayerStatus::scheduling);
    std::vector<float> left;
    rig.pull(1024, &left);
    EXPECT_EQ(rig.player->status(), PlayerStatus::playing);
    EXPECT_EQ(left[0], rampSample(0, 22050));
    EXPECT_DOUBLE_EQ(rig.player->currentTime(), 0.5 + 1024.0 / 44100);

    rig.player->pause();
    EXPECT_EQ(rig.player->status(), PlayerStatus::paused);
    left.clear();
    // The device keeps pulling during the pause: the player must give silence while its clock
    // stands still.
    rig.pull(2048, &left);
    EXPECT_EQ(left[100], 0.0f);
    EXPECT_DOUBLE_EQ(rig.player->currentTime(), 0.5 + 1024.0 / 44100);

    rig.player->resume();
    left.clear();
    rig.pull(512, &left);
    // 0.5 s is frame 22050 and 1024 frames were heard before the pause, so the next one is 23074;
    // the 2048 silent frames don't count.
    EXPECT_EQ(left[0], rampSample(0, 22050 + 1024));
    EXPECT_DOUBLE_EQ(rig.player->currentTime(), 0.5 + 1536.0 / 44100);
}

TEST(AudioPlayer, EditStartTimeIsWherePlayStarts) {
    PlayerRig rig;
    rig.load(44100, 2, 44100);
    rig.player->setEditStartTime(0.25);
    EXPECT_DOUBLE_EQ(rig.player->currentTime(), 0.25);
    // Without an argument, play() starts from the edit start time, here 0.25 × 44100 = frame
    // 11025.
    rig.player->play();
    std::vector<float> left;
    rig.pull(512, &left);
    EXPECT_EQ(left[0], rampSample(0, 11025));
    // Times past the end clamp to it: the play ends at once.
    rig.player->play(5.0);
    rig.pull(512);
    // The one completion belongs to the second play; the first was replaced after 512 frames and
    // doesn't count.
    EXPECT_EQ(rig.completions, 1);
}

TEST(AudioPlayer, MonoPlaysOnBothChannels) {
    PlayerRig rig;
    rig.load(44100, 1, 3000);
    rig.player->play(0);
    std::vector<float> left, right;
    rig.pull(3000, &left, &right);
    EXPECT_EQ(left, right);
    EXPECT_EQ(left[2999], rampSample(0, 2999));
}

TEST(AudioPlayer, ResamplesTheFileToTheGraphRate) {
    PlayerRig rig(44100);
    const auto path = rig.folder / "tone.wav";
    const double frequency = 1000;
    writeTestFile(path, 48000, 2, 48000, [&](uint32_t, int64_t n) {
        return float(0.5 * std::sin(2 * M_PI * frequency * double(n) / 48000));
    });
    ASSERT_TRUE(rig.player->load(Foundation::URL::fileURL(path.string())));
    EXPECT_EQ(rig.player->fileFormat().sampleRate, 48000);
    rig.player->play(0);
    std::vector<float> left;
    rig.pull(50000, &left);
    // One second of sound ends near frame 44100, so 50000 frames leave room for the resampler's
    // tail and the completion.
    EXPECT_EQ(rig.completions, 1);
    // One second of audio at 44.1 kHz, give or take the resampler's edges.
    size_t last = left.size();
    while (last > 0 && std::fabs(left[last - 1]) < 1e-4f)
        --last;
    // Played without resampling, the file would last 48000 frames and the tone would drop to about
    // 919 Hz, so both this check and the crossing count would fail.
    EXPECT_NEAR(double(last), 44100, 64);
    // Still 1 kHz: 2 zero crossings per period over the middle half second.
    int crossings = 0;
    for (size_t n = 11025; n < 33075; ++n)
        crossings += (left[n - 1] < 0) != (left[n] < 0);
    EXPECT_NEAR(crossings, 1000, 2);
}

TEST(AudioPlayer, LoadFailsForAMissingFile) {
    PlayerRig rig;
    AVFoundation::AVError error;
    EXPECT_FALSE(rig.player->load(Foundation::URL::fileURL((rig.folder / "missing.wav").string()), &error));
    EXPECT_FALSE(rig.player->isLoaded());
    // With nothing loaded, play() must leave the player stopped, not scheduling.
    rig.player->play(0);
    EXPECT_EQ(rig.player->status(), PlayerStatus::stopped);
}
