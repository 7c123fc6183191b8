#include "ExportFixture.h"

#include "Velmora_Pro/Effects/ReverbPresets.h"
#include "support/ExternalTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace VelmoraPro;
using Export = VelmoraPro::ExportType;

namespace {

// The export decoded by ffmpeg as interleaved float.
std::vector<float> decoded(const std::filesystem::path& file, int channels) {
    const auto raw = file.string() + ".f32";
    const auto result =
        TestSupport::runCommand("ffmpeg -v error -y -i " + TestSupport::shellQuoted(file) + " -f f32le -ac " +
                                std::to_string(channels) + " " + TestSupport::shellQuoted(raw) + " 2>&1");
    EXPECT_EQ(result.status, 0) << result.output;
    std::ifstream in(raw, std::ios::binary);
    std::vector<float> samples(std::filesystem::file_size(raw) / sizeof(float));
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
    std::filesystem::remove(raw);
    return samples;
}

double decibels(double level) {
    return 20 * std::log10(std::max(level, 1e-12));
}

struct Ending {
    double seconds;     // the export's length
    double lastRms;     // dBFS over its last 20 ms
    double lastSample;  // the largest magnitude of its last frame
    double largestStep; // the largest change between two frames over its last 20 ms
};

Ending endingOf(const std::filesystem::path& file, double rate) {
    const std::vector<float> samples = decoded(file, 2);
    const size_t frames = samples.size() / 2;
    const size_t window = std::min(frames, size_t(0.02 * rate));
    Ending ending{double(frames) / rate, 0, 0, 0};
    double power = 0;
    for (size_t n = frames - window; n < frames; ++n)
        for (size_t c = 0; c < 2; ++c) {
            const float sample = samples[2 * n + c];
            power += double(sample) * sample;
            if (n > 0)
                ending.largestStep =
                    std::max(ending.largestStep, double(std::abs(sample - samples[2 * (n - 1) + c])));
        }
    ending.lastRms = decibels(std::sqrt(power / double(2 * window)));
    ending.lastSample = std::max(std::abs(samples[2 * frames - 2]), std::abs(samples[2 * frames - 1]));
    return ending;
}

// Two seconds of loud noise that stops dead: what excites a reverb's whole tail.
float noiseBurst(uint32_t channel, uint32_t frame) {
    uint32_t state = frame * 2654435761u + channel * 97u + 11u;
    state ^= state >> 15;
    state *= 2246822519u;
    state ^= state >> 13;
    return 0.8f * (float(state) / 4294967296.0f * 2.0f - 1.0f);
}

const ReverbSetting& named(const std::vector<ReverbSetting>& presets, const std::string& name) {
    return *std::find_if(presets.begin(), presets.end(), [&](const auto& p) { return p.name == name; });
}

} // namespace

// A reverb's or a delay's tail is rendered until it has decayed below -60 dBFS, within the time the
// effect's decay needs and never for good; a dry export keeps the drawn extra time, and no export
// ends on a jump.
TEST(ExportTail, ReverbAndDelayTailsDecayBeforeTheExportEnds) {
    struct Case {
        const char* name;
        std::function<void(VLAudioEngine&)> effects;
        Export type;
        bool decays;              // the tail is gone within the longest tail
        double shortest, longest; // seconds past the music
    };
    const double longestTail = 60; // the most any tail is rendered past the music
    const auto presets = reverbPresets();
    const std::vector<Case> cases{
        {"Outer Space", [&](VLAudioEngine& e) { e.activatePresetReverb(named(presets, "Outer Space"), 0.5); },
         Export::wav, true, 3, 31},
        {"custom reverb, default settings",
         [](VLAudioEngine& e) { e.activateCustomReverb(e.effectSettings().customReverb); }, Export::m4a, true,
         3, 16},
        {"Cathedral", [&](VLAudioEngine& e) { e.activatePresetReverb(named(presets, "Cathedral"), 0.5); },
         Export::mp3, true, 1, 7},
        {"delay, feedback 1",
         [](VLAudioEngine& e) {
             e.startDelay({0.5, 15000, 1.0, 0.5});
         },
         Export::wav, false, longestTail, longestTail},
        {"dry", [](VLAudioEngine&) {}, Export::wav, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportFixture f("burst.wav", 2 * 44100, 44100, noiseBurst);
        c.effects(*f.engine);
        f.exportWith({c.type, 44100, Mp3Type::highres, WAVType::highres, 2, {}});
        const auto file = f.takePublishedFile();
        ASSERT_TRUE(file);
        const Ending ending = endingOf(*file, 44100);
        RecordProperty(c.name, "tail " + std::to_string(ending.seconds - 2) + " s, last 20 ms " +
                                   std::to_string(ending.lastRms) + " dBFS, last sample " +
                                   std::to_string(ending.lastSample));
        // An MP3 adds its encoder's delay and padding.
        const double codec = c.type == Export::mp3 ? 0.08 : c.type == Export::m4a ? 0.03 : 0.001;
        EXPECT_GE(ending.seconds - 2, c.shortest - codec);
        EXPECT_LE(ending.seconds - 2, c.longest + codec);
        if (c.decays) {
            EXPECT_LT(ending.lastRms, -60);
        }
        EXPECT_LT(ending.lastSample, 1e-3);
        EXPECT_LT(ending.largestStep, c.decays ? 0.002 : 0.05);
        f.engine->stopReverbs();
    }
}

// An echo that never dies away is cut where the longest tail ends: over its last seconds it fades
// out smoothly from the level it had, instead of stopping from there within milliseconds.
TEST(ExportTail, AnEchoCutAtTheLongestTailFadesOutOverItsLastSeconds) {
    ExportFixture f("burst.wav", 2 * 44100, 44100, noiseBurst);
    f.engine->startDelay({0.5, 15000, 1.0, 0.5});
    f.exportWith({Export::wav, 44100, Mp3Type::highres, WAVType::highres, 2, {}});
    const auto file = f.takePublishedFile();
    ASSERT_TRUE(file);
    const std::vector<float> samples = decoded(*file, 2);
    const size_t frames = samples.size() / 2;
    // dBFS over the quarter second that ends `secondsBeforeTheEnd` before the export's end.
    const auto level = [&](double secondsBeforeTheEnd) {
        const size_t window = 44100 / 4, last = frames - size_t(secondsBeforeTheEnd * 44100);
        double power = 0;
        for (size_t n = 2 * (last - window); n < 2 * last; ++n)
            power += double(samples[n]) * samples[n];
        return decibels(std::sqrt(power / double(2 * window)));
    };
    const double sounding = level(3.5);
    EXPECT_GT(sounding, -40) << "the echo still sounds before the fade";
    double before = sounding;
    for (double fromTheEnd = 2.75; fromTheEnd >= 0; fromTheEnd -= 0.25) {
        SCOPED_TRACE(fromTheEnd);
        const double now = level(fromTheEnd);
        EXPECT_LT(now, before + 0.5) << "the level only falls";
        before = now;
    }
    EXPECT_NEAR(level(1.375), sounding - 6, 2.5) << "halfway down the fade, half the level";
    EXPECT_LT(level(0), sounding - 40) << "the last quarter second is all but gone";
}
