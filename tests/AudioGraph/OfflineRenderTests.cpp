/*
 * Renders a small graph to WAV files without a running device and checks the frame count, the
 * progress reports, the samples and the errors. The rig writes a ramp file, loads it into a player
 * and starts the engine; each render then opens an output file, starts the player from the
 * pre-render callback and closes the file so that it can be read back. A render leaves the engine
 * stopped and at the sample rate of the settings, so real-time use needs another start. The fader
 * halves the ramp, which gives the exact values the tests expect.
 */
#include "AudioFixtures.h"
#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/AudioPlayer.h"
#include "AudioGraph/AudioSettings.h"
#include "AudioGraph/Fader.h"
#include "AudioGraph/ManualDevice.h"
#include "AudioGraph/Mixer.h"
#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace AudioGraph;
using namespace AVFoundation;

namespace {

// 32-bit float samples, so what the graph renders reaches the file without rounding and can be
// compared for equality.
AVAudioSettings floatWav(double rate, int64_t channels) {
    return {{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
            {AVSampleRateKey, rate},
            {AVNumberOfChannelsKey, channels},
            {AVLinearPCMBitDepthKey, int64_t(32)},
            {AVLinearPCMIsFloatKey, true}};
}

// player → fader (0.5) → mixer, on a device that is never pulled.
struct RenderRig {
    // The order of the members matters: fader, mixer and engine each take an earlier member when
    // they are built. Destruction runs backwards, so the engine goes first and the folder and the
    // runtime last.
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder folder;
    std::shared_ptr<AudioPlayer> player = std::make_shared<AudioPlayer>();
    std::shared_ptr<Fader> fader = std::make_shared<Fader>(player, 0.5f);
    std::shared_ptr<Mixer> mixer = std::make_shared<Mixer>(std::vector<AVAudioNode::Pointer>{fader});
    std::shared_ptr<ManualDevice> device = std::make_shared<ManualDevice>();
    AudioEngine engine{device};

    RenderRig() {
        // 30000 frames are about 0.68 s, less than the one second some tests render, so the end of
        // the sound falls inside their output.
        writeTestFile(folder / "in.wav", 44100, 2, 30000, rampSample);
        EXPECT_TRUE(player->load(Foundation::URL::fileURL((folder / "in.wav").string())));
        engine.setOutput(mixer);
        engine.start();
    }

    std::unique_ptr<AVAudioFile> output(const std::string& name, double rate, int64_t channels) {
        return AVAudioFile::forWriting(Foundation::URL::fileURL((folder / name).string()),
                                       floatWav(rate, channels));
    }

    std::vector<double> render(const std::string& name, double rate, int64_t channels, uint32_t block,
                               double duration) {
        auto file = output(name, rate, channels);
        std::vector<double> progress;
        int prerenders = 0;
        // The player starts inside the pre-render callback, which must run exactly once. The
        // second callback collects one fraction per rendered block.
        engine.renderToFile(
            *file, block, duration,
            [&] {
                ++prerenders;
                player->play(0);
            },
            [&](double fraction) { progress.push_back(fraction); });
        EXPECT_EQ(prerenders, 1);
        // A partial frame is dropped: 44100 × 0.3333 = 14698.53 gives 14698 frames.
        EXPECT_EQ(file->length(), int64_t(std::trunc(rate * duration)));
        file->close();
        return progress;
    }
};

} // namespace

TEST(OfflineRender, WritesExactlyRateTimesDurationFramesWithMonotonicProgress) {
    RenderRig rig;
    struct Case {
        double rate;
        int64_t channels;
        uint32_t block;
        double duration;
        size_t blocks;
    };
    // The expected blocks are the frames divided by the block size, rounded up: 44100 / 4096 gives
    // 11 and 14698 / 100 gives 147. In the third case 22050 × 0.00001 is less than one frame, so
    // nothing is written and no progress is reported.
    for (const Case c : {Case{44100, 2, 4096, 1.0, 11}, Case{48000, 1, 1000, 0.5, 24},
                         Case{22050, 2, 4096, 0.00001, 0}, Case{44100, 2, 100, 0.3333, 147}}) {
        SCOPED_TRACE(c.rate);
        const auto progress = rig.render("out.wav", c.rate, c.channels, c.block, c.duration);
        ASSERT_EQ(progress.size(), c.blocks);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        if (!progress.empty()) {
            EXPECT_EQ(progress.back(), 1.0);
            // Only the last block may report 1. Looking at the one before needs at least two
            // blocks, which 11, 24 and 147 provide.
            EXPECT_LT(progress[progress.size() - 2], 1.0);
        }
        EXPECT_FALSE(rig.engine.isRunning());
        // The file's rate, 22050 in one case, must not stay behind in the engine.
        EXPECT_EQ(rig.engine.renderSampleRate(), AudioSettings::sampleRate());
    }
}

TEST(OfflineRender, RendersTheGraphDeterministicallyAndOutsideToolsReadIt) {
    RenderRig rig;
    // Two renders by the same engine and player: the second must start from the beginning again
    // and carry nothing over from the first.
    rig.render("a.wav", 44100, 2, 4096, 1.0);
    rig.render("b.wav", 44100, 2, 4096, 1.0);
    auto a = readWholeFile(Foundation::URL::fileURL((rig.folder / "a.wav").string()));
    auto b = readWholeFile(Foundation::URL::fileURL((rig.folder / "b.wav").string()));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->frameLength(), 44100u);
    for (uint32_t c = 0; c < 2; ++c)
        EXPECT_TRUE(std::equal(a->channelData(c), a->channelData(c) + 44100, b->channelData(c)));
    // The file's samples through the 0.5 fader, then silence after the file's 30000 frames.
    EXPECT_EQ(a->channelData(0)[12345], 0.5f * rampSample(0, 12345));
    // 29999 is the last frame of the input and 30000 the first after it, so the two lines pin the
    // end to the exact frame. File and render share the rate of 44100, so no resampling blurs it.
    EXPECT_EQ(a->channelData(1)[29999], 0.5f * rampSample(1, 29999));
    EXPECT_EQ(a->channelData(0)[30000], 0.0f);

    using TestSupport::ffprobeValue;
    const auto path = rig.folder / "a.wav";
    EXPECT_EQ(ffprobeValue(path, "stream=codec_name"), "pcm_f32le");
    EXPECT_EQ(ffprobeValue(path, "stream=sample_rate"), "44100");
    EXPECT_EQ(ffprobeValue(path, "stream=channels"), "2");
    // For a WAV file ffprobe counts the duration in units of one sample period, so this is the
    // number of frames.
    EXPECT_EQ(ffprobeValue(path, "stream=duration_ts"), "44100");
    EXPECT_EQ(TestSupport::runCommand("soxi -s " + TestSupport::shellQuoted(path)).output, "44100\n");
    // sox's own measurement of the left channel's peak: 0.5 × the ramp's maximum.
    const auto stats =
        TestSupport::runCommand("sox " + TestSupport::shellQuoted(path) + " -n remix 1 stat 2>&1").output;
    // Only the first digits are compared: the peak lies just below 0.5 and its further decimals do
    // not matter. sox prints the statistics to stderr, hence the redirection in the command.
    EXPECT_NE(stats.find("Maximum amplitude:     0.49"), std::string::npos) << stats;
}

TEST(OfflineRender, PassesWriteAndSetupErrorsToTheCaller) {
    RenderRig rig;
    auto file = rig.output("out.wav", 44100, 2);
    // A block size of 0 is refused with an exception while the file is still open, so the error
    // cannot come from the file.
    EXPECT_THROW(rig.engine.renderToFile(*file, 0, 1.0, nullptr, nullptr), AudioGraphError);
    file->close(); // a closed file refuses writes
    std::vector<double> progress;
    EXPECT_THROW(rig.engine.renderToFile(*file, 512, 1.0, nullptr, [&](double f) { progress.push_back(f); }),
                 AudioGraphError);
    // The first write already fails, and progress is reported only for blocks that were written.
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(rig.engine.renderSampleRate(), AudioSettings::sampleRate());
    // The engine still renders in real time afterwards.
    rig.engine.start();
    rig.player->play(0);
    // One pull renders 64 frames through the same graph; frame 10 is the tenth after the start of
    // the ramp, halved by the fader.
    EXPECT_EQ(rig.device->pull(64).left[10], 0.5f * rampSample(0, 10));
}
