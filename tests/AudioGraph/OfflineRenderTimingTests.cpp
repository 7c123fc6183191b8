#include "AudioFixtures.h"
#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/AudioPlayer.h"
#include "AudioGraph/AudioSettings.h"
#include "AudioGraph/EffectNodes.h"
#include "AudioGraph/ManualDevice.h"
#include "AudioGraph/Mixer.h"
#include "support/CoreLoad.h"
#include "support/FreeRunningDevice.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <soxr.h>

#include <cmath>

using namespace AudioGraph;
using namespace AVFoundation;

namespace {

constexpr double sourceRate = 44100;
constexpr int64_t sourceFrames = 3 * 44100 + 17;

float tone(uint32_t channel, int64_t n) {
    return float((channel ? 0.3 : 0.4) *
                 std::sin(2 * M_PI * (channel ? 997.0 : 440.0) * double(n) / sourceRate));
}

AVAudioSettings floatWav(double rate) {
    return {{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
            {AVSampleRateKey, rate},
            {AVNumberOfChannelsKey, int64_t(2)},
            {AVLinearPCMBitDepthKey, int64_t(32)},
            {AVLinearPCMIsFloatKey, true}};
}

// player → limiter → mixer on the given device, rendered offline the way the application does it:
// the graph engine is started again from the prerender, and the player plays from there.
struct TimingRig {
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder folder;
    std::shared_ptr<AudioPlayer> player = std::make_shared<AudioPlayer>();
    std::shared_ptr<PeakLimiter> limiter = std::make_shared<PeakLimiter>(player);
    std::shared_ptr<Mixer> mixer = std::make_shared<Mixer>(std::vector<AVAudioNode::Pointer>{limiter});
    AudioEngine engine;

    explicit TimingRig(std::shared_ptr<AudioDevice> device) : engine(std::move(device)) {
        AudioSettings::setSampleRate(sourceRate);
        writeTestFile(folder / "in.wav", sourceRate, 2, sourceFrames, tone);
        EXPECT_TRUE(player->load(Foundation::URL::fileURL((folder / "in.wav").string())));
        engine.setOutput(mixer);
        engine.start();
        player->play(0); // playing in real time when the export begins
    }
    ~TimingRig() { AudioSettings::setSampleRate(44100); }

    std::unique_ptr<AVAudioPCMBuffer> render(double rate) {
        const auto url = Foundation::URL::fileURL((folder / "out.wav").string());
        auto file = AVAudioFile::forWriting(url, floatWav(rate));
        engine.renderToFile(
            *file, 4096, double(sourceFrames) / sourceRate + 0.5,
            [this] {
                engine.start();
                player->play(0);
            },
            nullptr);
        file->close();
        return readWholeFile(url);
    }
};

// The source resampled in one piece by the same resampler the player uses.
std::vector<float> resampledInOnePiece(uint32_t channel, double rate) {
    std::vector<float> in(sourceFrames);
    for (int64_t n = 0; n < sourceFrames; ++n)
        in[size_t(n)] = tone(channel, n);
    std::vector<float> out(size_t(double(sourceFrames) * rate / sourceRate) + 64);
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    size_t made = 0;
    soxr_oneshot(sourceRate, rate, 1, in.data(), in.size(), nullptr, out.data(), out.size(), &made, &io,
                 &quality, nullptr);
    out.resize(made);
    return out;
}

} // namespace

// Whatever the sound card's thread and the rest of the machine do meanwhile, an offline render
// holds every frame of the source, in order, from the file's first frame on: the same samples
// on every run, and at another rate what the resampler makes of the whole source at once.
TEST(OfflineRenderTiming, EveryRunHoldsTheWholeSourceInPlaceWhateverTheDeviceAndTheLoad) {
    for (const double rate : {44100.0, 48000.0}) {
        SCOPED_TRACE(rate);
        std::unique_ptr<AVAudioPCMBuffer> reference;
        {
            TimingRig quiet(std::make_shared<ManualDevice>());
            reference = quiet.render(rate);
        }
        ASSERT_TRUE(reference);
        ASSERT_EQ(reference->frameLength(),
                  uint32_t(std::trunc(rate * (double(sourceFrames) / sourceRate + 0.5))));
        for (uint32_t c = 0; c < 2; ++c) {
            const auto expected = rate == sourceRate ? std::vector<float>() : resampledInOnePiece(c, rate);
            const size_t length = rate == sourceRate ? size_t(sourceFrames) : expected.size();
            ASSERT_LT(length, reference->frameLength());
            float worst = 0;
            for (size_t n = 0; n < length; ++n) {
                const float want = rate == sourceRate ? tone(c, int64_t(n)) : expected[n];
                worst = std::max(worst, std::fabs(reference->channelData(c)[n] - want));
            }
            EXPECT_LT(worst, 1e-5f) << "channel " << c;
            for (size_t n = length + 64; n < reference->frameLength(); ++n)
                ASSERT_EQ(reference->channelData(c)[n], 0.0f) << n;
        }

        TestSupport::CoreLoad load;
        for (int run = 0; run < 4; ++run) {
            auto device = std::make_shared<TestSupport::FreeRunningDevice>();
            TimingRig loaded(device);
            const auto rendered = loaded.render(rate);
            ASSERT_TRUE(rendered);
            ASSERT_EQ(rendered->frameLength(), reference->frameLength());
            for (uint32_t c = 0; c < 2; ++c)
                ASSERT_TRUE(std::equal(rendered->channelData(c),
                                       rendered->channelData(c) + rendered->frameLength(),
                                       reference->channelData(c)))
                    << "run " << run << ", channel " << c;
        }
    }
}
