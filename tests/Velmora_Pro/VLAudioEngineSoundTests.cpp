/*
 * Measures the sound the engine really produces by rendering a noise file through it and reading
 * the result back. One test compares the filter chain with the same filters run in sox, sample by
 * sample; the other drives the chain hard and checks the peak after the limiter. Both use a
 * fixture that writes the input, builds the engine and loads the file, after which render() can be
 * called repeatedly. The sox program must be installed for the comparison.
 */
#include "Foundation/UserDefaults.h"
#include "MasteringModel/Presets/FilterConstructor.h"
#include "OVBasePackage/EngineTestRig.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "support/ExternalTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

using namespace VelmoraPro;
using namespace MasteringModel;

using MasteringModel::Filter;

namespace {

constexpr double rate = 44100;

// The order of the members matters: the input path is built from the rig's folder, so the rig has
// to come before it, and the engine is destroyed before the rig it runs on.
struct SoundFixture {
    EngineTestRig rig;
    std::vector<std::shared_ptr<Filter>> filters = MasteringModel::FilterConstructor::buildFilters();
    VLAudioEngine engine;
    std::filesystem::path input = rig.folder / "input.wav";

    // Half a second of stereo noise at `amplitude` as a float WAV.
    explicit SoundFixture(double amplitude = 0.1) {
        Foundation::UserDefaults::resetStandardUserDefaults();
        using namespace AVFoundation;
        const auto frames = AVAudioFrameCount(rate / 2);
        AVAudioPCMBuffer buffer(AVAudioFormat::standard(rate, 2), frames);
        // The fixed seed gives the same noise in every run, so a failure can be repeated.
        std::mt19937 random(11);
        std::uniform_real_distribution<float> uniform(-1, 1);
        for (uint32_t n = 0; n < frames; ++n) {
            // Left and right take turns drawing from the one generator, so the channels carry
            // different noise and a mix-up between them would show in the comparison.
            buffer.channelData(0)[n] = float(amplitude) * uniform(random);
            buffer.channelData(1)[n] = float(amplitude) * uniform(random);
        }
        buffer.setFrameLength(frames);
        auto file = AVAudioFile::forWriting(Foundation::URL::fileURL(input.string()), floatSettings());
        file->write(buffer);
        file->close();
        engine.construct();
        // Expected and not asserted, because a fatal gtest assertion cannot be used in a
        // constructor.
        EXPECT_TRUE(engine.activatePlayer(Foundation::URL::fileURL(input.string())));
    }

    // Float samples are stored without being cut off at full scale, so a peak above 1.0 stays
    // visible to the limiter test, and no rounding to integers disturbs the comparison with sox.
    static AVFoundation::AVAudioSettings floatSettings() {
        using namespace AVFoundation;
        return {{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
                {AVSampleRateKey, rate},
                {AVNumberOfChannelsKey, int64_t(2)},
                {AVLinearPCMBitDepthKey, int64_t(32)},
                {AVLinearPCMIsFloatKey, true}};
    }

    // The file rendered through the engine, interleaved.
    std::vector<float> render(const std::string& name) {
        using namespace AVFoundation;
        const auto path = rig.folder / name;
        {
            // The inner block ends with the output closed, so that the file is complete before it
            // is opened again for reading. Rewinding first lets each render cover the input from
            // its start, and playback is started from the callback passed to the renderer.
            auto file = AVAudioFile::forWriting(Foundation::URL::fileURL(path.string()), floatSettings());
            engine.rewind();
            engine.renderToFile(*file, 4096, engine.duration(), [this] { engine.play(); }, {});
            file->close();
        }
        auto file = AVAudioFile::forReading(Foundation::URL::fileURL(path.string()));
        AVAudioPCMBuffer buffer(file->processingFormat(), AVAudioFrameCount(file->length()));
        file->read(buffer);
        std::vector<float> samples;
        for (uint32_t n = 0; n < buffer.frameLength(); ++n)
            samples.insert(samples.end(), {buffer.channelData(0)[n], buffer.channelData(1)[n]});
        engine.stop();
        return samples;
    }

    // The input run through sox with `effects`, interleaved.
    std::vector<float> sox(const std::string& effects) {
        const auto out = rig.folder / "sox.raw";
        // The output is raw 32-bit floats without a header, so the file's size divided by four is
        // the number of samples, in the same interleaved order as render() gives.
        const auto result =
            TestSupport::runCommand("sox -V1 " + TestSupport::shellQuoted(input) + " -t f32 " +
                                    TestSupport::shellQuoted(out) + " " + effects);
        EXPECT_EQ(result.status, 0) << effects;
        // Opened at its end, so that tellg() gives the file's size; the stream has to go back to
        // the start before reading.
        std::ifstream stream(out, std::ios::binary | std::ios::ate);
        std::vector<float> samples(size_t(stream.tellg()) / sizeof(float));
        stream.seekg(0);
        stream.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
        return samples;
    }
};

// Sums in double so that many small squares are not lost. The list must not be empty, as the sum
// is divided by its length.
double rms(const std::vector<float>& x) {
    double sum = 0;
    for (float v : x)
        sum += double(v) * v;
    return std::sqrt(sum / double(x.size()));
}

} // namespace

TEST(VLAudioEngineSound, TheMasteringChainMatchesSox) {
    SoundFixture f;
    Filter custom = *f.filters[0];
    custom.lowShelfProperties->frequency = 80;
    custom.lowShelfProperties->gain = 3;
    custom.peakingProperties1->gain = -2;
    custom.peakingProperties2->frequency = 600;
    custom.peakingProperties2->gain = 4;
    custom.peakingProperties2->q = 2.6; // acts as 2
    custom.peakingProperties3->enabled = false;
    custom.peakingProperties3->gain = 9;
    custom.peakingProperties4->gain = 1.5;
    custom.highShelfProperties->frequency = 12000;
    custom.highShelfProperties->gain = -4;

    struct Case {
        const Filter& filter;
        int intensity;
        std::string sox; // cut-offs at the Butterworth Q; shelves and peaking bands at the preset's Q
    };
    // The sox gains are those in effect at the given intensity. At 3 the custom preset's peaking
    // gains double (-2 becomes -4, 4 becomes 8, 1.5 becomes 3) while its shelves stay at 3 and -4,
    // and the disabled band with its 9 dB has no counterpart in the sox line.
    const Case cases[] = {
        {*f.filters[3], 3,
         "highpass 40 0.70710678q equalizer 125 0.93q 8 equalizer 200 1.23q -10 equalizer 1500 2q 4 "
         "treble 1 9000 0.9q"},
        {*f.filters[1], 2,
         "highpass 40 0.70710678q equalizer 92 0.8q 0 equalizer 206 0.69q 1.6 equalizer 2890 0.8q 0 "
         "equalizer 7885 0.8q 0 lowpass 8935 0.70710678q"},
        {custom, 3,
         "bass 3 80 0.8q equalizer 90 0.8q -4 equalizer 600 2q 8 equalizer 7000 0.8q 3 treble -4 12000 0.8q"},
    };
    f.engine.nodes().limiter->bypass(); // started again by every activation
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.identifier);
        f.engine.activateFilter(c.filter, c.intensity);
        // Has to follow the activation, which switches the limiter back on; the sox chain has
        // none, so a running limiter would spoil the comparison.
        f.engine.nodes().limiter->bypass();
        const auto ours = f.render(c.filter.identifier + ".wav");
        const auto theirs = f.sox(c.sox);
        // The loop below indexes both lists with one counter, so a difference in length must end
        // the test here.
        ASSERT_EQ(ours.size(), theirs.size());
        std::vector<float> difference(ours.size());
        for (size_t i = 0; i < ours.size(); ++i)
            difference[i] = ours[i] - theirs[i];
        // -80 dB means that the difference has less than a ten-thousandth of the level of sox's
        // output.
        EXPECT_LT(20 * std::log10(rms(difference) / rms(theirs)), -80.0);
    }
}

TEST(VLAudioEngineSound, TheLimiterKeepsEveryPresetAndGainBelowFullScale) {
    SoundFixture f(0.9);
    struct Case {
        int preset, intensity;
        float preGain, outputGain;
    };
    const Case cases[] = {{3, 3, 1, 1}, {8, 3, 4, 1}, {15, 3, 1, 5}, {12, 1, 5, 5}, {1, 2, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(f.filters[size_t(c.preset)]->identifier + " pre " + std::to_string(c.preGain) + " out " +
                     std::to_string(c.outputGain));
        f.engine.activateFilter(*f.filters[size_t(c.preset)], c.intensity);
        EngineInternals::preGainBooster(f.engine)->setGain(c.preGain);
        EngineInternals::booster(f.engine)->setGain(c.outputGain);
        double peak = 0;
        // The samples are interleaved, so one pass finds the highest peak of both channels.
        for (float v : f.render("limited.wav"))
            peak = std::max(peak, double(std::abs(v)));
        EXPECT_LE(peak, 1.0);
        // A silent or nearly silent render would also stay below full scale, so the peak must
        // reach a fair level too.
        EXPECT_GT(peak, 0.5);
    }
}
