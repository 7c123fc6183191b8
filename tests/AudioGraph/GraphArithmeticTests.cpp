/*
 * Checks exact sample values from small graphs of constant or counting sources, so each expected
 * number can be worked out by hand. A manual device stands in for the sound card: the test pulls a
 * chosen number of frames and gets the rendered block back. Source position and engine time carry
 * on from one pull to the next, and later expectations build on the frames already pulled. The tap
 * tests also wait for queued callbacks before they look at the results.
 */
#include "AudioGraph/AmplitudeTap.h"
#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/BufferTap.h"
#include "AudioGraph/Fader.h"
#include "AudioGraph/ManualDevice.h"
#include "AudioGraph/Mixer.h"
#include "TestNodes.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <limits>
#include <mutex>

using namespace AudioGraph;

namespace {

// The device is declared before the engine because the engine is constructed from it. The
// constructor sets the output and starts the engine, so a Graph can be pulled at once.
struct Graph {
    std::shared_ptr<ManualDevice> device = std::make_shared<ManualDevice>();
    AudioEngine engine{device};

    explicit Graph(AVAudioNode::Pointer output) {
        engine.setOutput(std::move(output));
        engine.start();
    }
    ManualDevice::Output pull(uint32_t frames) { return device->pull(frames); }
};

} // namespace

TEST(Fader, ScalesEachChannelAndIgnoresNonFiniteGains) {
    TestSupport::TestRuntime runtime;
    auto fader = std::make_shared<Fader>(std::make_shared<SignalSource>(0.5f), 2.0f);
    Graph graph(fader);
    EXPECT_FLOAT_EQ(graph.pull(8).left[3], 1.0f);

    // Left becomes 0.5 · 0.25 = 0.125 and right 0.5 · -1 = -0.5, so negative gains are accepted
    // and invert the channel. The NaN and the infinity after them must leave both gains as they
    // were.
    fader->setLeftGain(0.25f);
    fader->setRightGain(-1.0f);
    fader->setGain(std::numeric_limits<float>::quiet_NaN());
    fader->setRightGain(std::numeric_limits<float>::infinity());
    auto out = graph.pull(8);
    EXPECT_FLOAT_EQ(out.left[7], 0.125f);
    EXPECT_FLOAT_EQ(out.right[7], -0.5f);
    EXPECT_FLOAT_EQ(fader->leftGain(), 0.25f);
    EXPECT_FLOAT_EQ(fader->rightGain(), -1.0f);
}

TEST(Fader, BypassPassesThroughAndKeepsTheGain) {
    TestSupport::TestRuntime runtime;
    auto fader = std::make_shared<Fader>(std::make_shared<SignalSource>(0.5f), 3.0f);
    Graph graph(fader);
    fader->bypass();
    EXPECT_FALSE(fader->isStarted());
    EXPECT_FLOAT_EQ(graph.pull(4).right[0], 0.5f);
    // The gain stays readable during bypass and applies again after start(), giving 0.5 · 3 = 1.5.
    EXPECT_FLOAT_EQ(fader->gain(), 3.0f);
    fader->start();
    EXPECT_TRUE(fader->isStarted());
    EXPECT_FLOAT_EQ(graph.pull(4).right[0], 1.5f);
}

TEST(Mixer, SumsInputsTimesVolumeWhileInputsComeAndGo) {
    TestSupport::TestRuntime runtime;
    auto a = std::make_shared<SignalSource>(0.25f);
    auto b = std::make_shared<SignalSource>(0.5f);
    auto mixer = std::make_shared<Mixer>(std::vector<AVAudioNode::Pointer>{a});
    Graph graph(mixer);
    EXPECT_FLOAT_EQ(mixer->volume(), Mixer::defaultVolume);
    EXPECT_FLOAT_EQ(graph.pull(4).left[0], 0.25f);

    mixer->addInput(b);
    mixer->addInput(b); // once only
    mixer->setVolume(0.5f);
    mixer->setVolume(std::numeric_limits<float>::quiet_NaN());
    // (0.25 + 0.5) · 0.5 = 0.375. If b had been added twice it would be 0.625, and the NaN volume
    // would have made it NaN.
    EXPECT_FLOAT_EQ(graph.pull(4).left[0], 0.375f);

    mixer->removeInput(a);
    EXPECT_FALSE(mixer->hasInput(a));
    // Only b is left, at 0.5 · 0.5. Once it goes too, the mixer has no inputs and must give
    // silence.
    EXPECT_FLOAT_EQ(graph.pull(4).right[2], 0.25f);
    mixer->removeInput(b);
    EXPECT_FLOAT_EQ(graph.pull(4).right[2], 0.0f);
}

TEST(Engine, RendersANodeFeedingTwoOthersOnceAndNothingWhileStopped) {
    TestSupport::TestRuntime runtime;
    auto source =
        std::make_shared<SignalSource>([](uint64_t n) { return float(n); }, [](uint64_t) { return 0.0f; });
    auto mixer = std::make_shared<Mixer>(std::vector<AVAudioNode::Pointer>{
        std::make_shared<Fader>(source, 1.0f), std::make_shared<Fader>(source, 2.0f)});
    Graph graph(mixer);
    auto out = graph.pull(4);
    // Both faders read the same source, yet it renders once per cycle and they share the result.
    EXPECT_EQ(source->renders(), 1);
    EXPECT_FLOAT_EQ(out.left[3], 9.0f); // 3 × (1 + 2)
    // Blocks longer than the plan's maximum are rendered in pieces.
    out = graph.pull(10000);
    // The source goes on from frame 4, so the last frame of this pull is number 10003 and its
    // value 30009. A piece skipped or rendered twice would shift it.
    EXPECT_FLOAT_EQ(out.left[9999], 3.0f * (4 + 9999));

    graph.engine.pause();
    EXPECT_FALSE(graph.engine.isRunning());
    // A paused engine still answers the pull, with silence.
    EXPECT_FLOAT_EQ(graph.pull(4).left[0], 0.0f);
}

TEST(AmplitudeTap, MeasuresNonOverlappingWindows) {
    TestSupport::TestRuntime runtime;
    // Left ramps so every window has a different level; right is a square wave of ±0.3.
    auto left = [](uint64_t n) { return float(n % 1000) / 1000.0f; };
    // A square wave of ±0.3 has both an RMS and a peak of 0.3 over a window of any length, so the
    // right channel's expected level is the same in every case.
    auto right = [](uint64_t n) { return (n / 7) % 2 ? 0.3f : -0.3f; };
    auto source = std::make_shared<SignalSource>(left, right);
    auto fader = std::make_shared<Fader>(source, 1.0f);
    struct Case {
        AnalysisMode mode;
        uint32_t window;
    };
    for (const Case c :
         {Case{AnalysisMode::rms, 1024}, Case{AnalysisMode::peak, 300}, Case{AnalysisMode::rms, 1}}) {
        SCOPED_TRACE(c.window);
        // Rewinds the source, which the cases share, so that window positions can be counted from
        // sample 0 again.
        source->resetState();
        std::vector<float> levels;
        auto tap = std::make_shared<AmplitudeTap>(fader, c.window, StereoMode::center, c.mode,
                                                  &Foundation::DispatchQueue::main(),
                                                  [&levels](float level) { levels.push_back(level); });
        tap->start();
        Graph graph(fader);
        // Pulls in odd block sizes so windows straddle blocks; 3 whole windows and a part.
        const uint32_t total = 3 * c.window + c.window / 2;
        for (uint32_t done = 0; done < total;) {
            const uint32_t frames = std::min<uint32_t>(total - done, 333);
            graph.pull(frames);
            done += frames;
        }
        // The level handler is queued on the main queue, so its calls have to be run before the
        // results are read.
        TestSupport::runUntilIdle();
        // The latest complete window. For the peak case it covers frames 600 to 899, which gives
        // 0.899 on the left.
        const uint64_t last = 2 * uint64_t(c.window); // start of the third window
        double sum = 0, peak = 0;
        for (uint64_t n = last; n < last + c.window; ++n) {
            sum += double(left(n)) * left(n);
            peak = std::max(peak, double(std::fabs(left(n))));
        }
        const double expected = c.mode == AnalysisMode::rms ? std::sqrt(sum / c.window) : peak;
        EXPECT_NEAR(tap->leftAmplitude(), expected, 1e-5);
        EXPECT_NEAR(tap->rightAmplitude(), 0.3, 1e-5);
        ASSERT_GE(levels.size(), 1u);
        // The handler may be called fewer times than there are windows, but its last call must
        // carry the newest level.
        EXPECT_LE(levels.size(), 3u);
        // The centre mode averages the channels: in the peak case 0.5 · (0.899 + 0.3) = 0.5995.
        EXPECT_NEAR(levels.back(), 0.5 * (expected + 0.3), 1e-5);
        tap->stop();
        EXPECT_EQ(tap->leftAmplitude(), 0.0f);
    }
}

TEST(BufferTap, DeliversConsecutiveBuffersWithTheirEngineTimes) {
    TestSupport::TestRuntime runtime(true);
    auto source = std::make_shared<SignalSource>([](uint64_t n) { return float(n); },
                                                 [](uint64_t n) { return -float(n); });
    auto fader = std::make_shared<Fader>(source, 1.0f);
    std::mutex mutex;
    std::vector<std::pair<float, int64_t>> seen; // first left sample and time of each buffer
    auto tap = std::make_shared<BufferTap>(
        fader, 256, [&](const AVFoundation::AVAudioPCMBuffer& buffer, AudioTime time) {
            // Guards the list, because the callback comes from background work and not from the
            // test's thread.
            std::lock_guard lock(mutex);
            EXPECT_EQ(buffer.frameLength(), 256u);
            EXPECT_EQ(buffer.channelData(1)[10], -buffer.channelData(0)[10]);
            seen.emplace_back(buffer.channelData(0)[0], time.sampleTime);
        });
    Graph graph(fader);
    // Empty until the node has been rendered for the first time.
    EXPECT_FALSE(fader->lastRenderTime());
    graph.pull(100); // before the tap: time moves on
    tap->install();
    // Nine pulls of 100 frames fill three buffers of 256 and leave 132 frames undelivered, so each
    // buffer has to be put together from several blocks.
    for (int i = 0; i < 9; ++i)
        graph.pull(100);
    // Without this wait the last buffers might not have arrived when they are counted.
    Foundation::DispatchQueue::waitForBackgroundWork();
    // The time is the start of the latest block: 1000 frames were pulled, and the last hundred
    // began at 900.
    ASSERT_EQ(fader->lastRenderTime()->sampleTime, 900);
    std::lock_guard lock(mutex);
    ASSERT_EQ(seen.size(), 3u);
    for (size_t k = 0; k < seen.size(); ++k) {
        // The buffers start at 100, 356 and 612 with no gap or overlap. The source's value is its
        // own frame number, so sample and time must agree.
        EXPECT_EQ(seen[k].first, float(100 + 256 * k));
        EXPECT_EQ(seen[k].second, int64_t(100 + 256 * k));
    }
}
