#include "AVFoundation/AVAudioFile.h"
#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/AudioTime.h"
#include "AudioGraph/BufferTap.h"
#include "AudioGraph/Fader.h"
#include "AudioGraph/ManualDevice.h"
#include "TestNodes.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

using namespace AudioGraph;

namespace {

constexpr double rate = 44100;

struct Rig {
    TestSupport::TestRuntime runtime{true};
    std::shared_ptr<ManualDevice> device = std::make_shared<ManualDevice>();
    std::shared_ptr<SignalSource> source = std::make_shared<SignalSource>(0.25f);
    AudioEngine engine{device};

    Rig() { engine.setOutput(source); }
    double now() { return runtime.clock().now(); }
    // Pulls `frames` and lets the clock move as far as the frames last.
    void play(uint32_t frames) {
        device->pull(frames);
        runtime.clock().advanceBy(frames / rate);
    }
};

} // namespace

TEST(AudioTime, ExtrapolatesTheMissingPartAndCountsSecondsByWhatBothHave) {
    const AudioTime anchor{1000, rate, 50.0, true, true};
    const auto fromHost = AudioTime::atHostTime(51.0).extrapolated(anchor);
    ASSERT_TRUE(fromHost);
    EXPECT_EQ(fromHost->sampleTime, 1000 + 44100);
    EXPECT_TRUE(fromHost->sampleTimeValid);
    const auto fromSample = AudioTime{1000 + 22050, rate}.extrapolated(anchor);
    ASSERT_TRUE(fromSample);
    EXPECT_DOUBLE_EQ(fromSample->hostTime, 50.5);
    EXPECT_FALSE(AudioTime::atHostTime(51.0).extrapolated(AudioTime{1000, rate}));
    EXPECT_FALSE((AudioTime{0, rate, 0, false, false}.extrapolated(anchor)));
    EXPECT_FALSE((AudioTime{0, 48000}.extrapolated(anchor))) << "a sample time at another rate";

    EXPECT_DOUBLE_EQ(*anchor.secondsUntil(AudioTime{1000 + 441, rate}), 0.01);
    EXPECT_DOUBLE_EQ(*anchor.secondsUntil(AudioTime::atHostTime(49.0)), -1.0);
    EXPECT_FALSE((AudioTime{0, rate}.secondsUntil(AudioTime::atHostTime(1.0))));

    const AudioTime moved = anchor.offset(0.5);
    EXPECT_EQ(moved.sampleTime, 1000 + 22050);
    EXPECT_DOUBLE_EQ(moved.hostTime, 50.5);
}

TEST(AudioTime, RenderedTimesCarryTheClocksHostTimeOfTheirFirstFrame) {
    Rig rig;
    rig.engine.start();
    rig.runtime.clock().advanceBy(2.0); // a device that takes its time to render the first cycle
    const double firstCycle = rig.now();
    rig.play(256);
    rig.play(256); // from the second cycle on, the first one's frame 0 lies at the time it was rendered
    auto last = rig.source->lastRenderTime();
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->sampleTimeValid && last->hostTimeValid);
    EXPECT_EQ(last->sampleTime, 256);
    EXPECT_NEAR(last->hostTime, firstCycle + 256 / rate, 1e-9);
    for (int i = 0; i < 8; ++i)
        rig.play(256);
    last = rig.source->lastRenderTime();
    EXPECT_EQ(last->sampleTime, 9 * 256);
    // The frames rendered so far end now.
    const auto now = AudioTime::now().extrapolated(*last);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->sampleTime, 10 * 256);

    // A pause stops the timeline; the next start places it on the clock again.
    rig.engine.pause();
    rig.runtime.clock().advanceBy(3.0);
    rig.engine.start();
    rig.play(256);
    last = rig.source->lastRenderTime();
    EXPECT_EQ(last->sampleTime, 10 * 256);
    EXPECT_NEAR(last->hostTime, rig.now() - 256 / rate, 1e-9);
}

TEST(AudioTime, OfflineRenderingHasNoHostTimes) {
    Rig rig;
    TestSupport::ScratchFolder folder;
    using namespace AVFoundation;
    auto file = AVAudioFile::forWriting(
        Foundation::URL::fileURL((folder / "out.caf").string()),
        AVAudioSettings{{AVSampleRateKey, rate}, {AVLinearPCMBitDepthKey, int64_t(16)}});
    ASSERT_TRUE(file);
    rig.engine.renderToFile(*file, 512, 0.05, nullptr, nullptr);
    const auto last = rig.source->lastRenderTime();
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->sampleTimeValid);
    EXPECT_FALSE(last->hostTimeValid);
}

TEST(AudioTime, ANodeIsAttachedWhileAnEngineRendersIt) {
    Rig rig;
    auto fader = std::make_shared<Fader>(rig.source, 1.0f);
    EXPECT_TRUE(rig.source->isAttached());
    EXPECT_FALSE(fader->isAttached());
    rig.engine.setOutput(fader);
    EXPECT_TRUE(fader->isAttached());
    EXPECT_TRUE(rig.source->isAttached());
    {
        AudioEngine second{std::make_shared<ManualDevice>()};
        second.setOutput(rig.source);
        rig.engine.setOutput(nullptr);
        EXPECT_TRUE(rig.source->isAttached()) << "still in the second engine";
        EXPECT_FALSE(fader->isAttached());
    }
    EXPECT_FALSE(rig.source->isAttached());
}

TEST(AudioTime, TapBuffersCarryTheHostTimeOfTheirFirstFrame) {
    Rig rig;
    std::mutex mutex;
    std::vector<AudioTime> times;
    auto tap = std::make_shared<BufferTap>(rig.source, 256,
                                           [&](const AVFoundation::AVAudioPCMBuffer&, AudioTime time) {
                                               std::lock_guard lock(mutex);
                                               times.push_back(time);
                                           });
    tap->install();
    rig.engine.start();
    const double started = rig.now();
    for (int i = 0; i < 4; ++i)
        rig.play(256);
    std::lock_guard lock(mutex);
    ASSERT_EQ(times.size(), 4u);
    for (size_t k = 0; k < times.size(); ++k) {
        EXPECT_EQ(times[k].sampleTime, int64_t(256 * k));
        ASSERT_TRUE(times[k].hostTimeValid);
        EXPECT_NEAR(times[k].hostTime, started + 256.0 * k / rate, 1e-9);
    }
}
