#include "ExportFixture.h"

#include "support/ExternalTools.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

using namespace VelmoraPro;
using Export = VelmoraPro::ExportType;

namespace {

// The highest sample of `file` decoded by ffmpeg as float, in dBFS.
double decodedPeak(const std::filesystem::path& file) {
    const auto result = TestSupport::runCommand(
        "ffmpeg -nostats -hide_banner -i " + TestSupport::shellQuoted(file) +
        " -af astats=measure_perchannel=none:measure_overall=Peak_level -f null - 2>&1");
    std::smatch match;
    if (!std::regex_search(result.output, match, std::regex(R"(Peak level dB: (-?[0-9.]+|-?inf))")))
        return NAN;
    return std::stod(match[1]);
}

// Uniform noise in -1…1, the same for the same seed and frame.
float noise(uint32_t seed, uint32_t frame) {
    uint32_t state = frame * 2654435761u + seed * 40503u + 1u;
    state ^= state >> 15;
    state *= 2246822519u;
    state ^= state >> 13;
    return float(state) / 4294967296.0f * 2.0f - 1.0f;
}

// A loud, bright master: dense noise and a chord of high partials, mostly the same in both
// channels (so the mono mix is as loud), played a few decibels over full scale so the limiter
// holds every peak at its ceiling.
float brightAndLoud(uint32_t channel, uint32_t frame) {
    double chord = 0;
    for (const double hertz : {2093.0, 3520.0, 5274.0, 7902.0, 11175.0})
        chord += std::sin(2 * M_PI * hertz * (frame + 3.0 * channel) / 44100.0);
    return 0.7f * noise(0, frame) + 0.2f * noise(channel + 1, frame) + float(0.25 * chord);
}

} // namespace

// Every lossy format, bit rate, channel count and rate decodes below full scale with room to spare.
TEST(LossyExports, DecodeWithTheirPeaksAtLeastATenthOfADecibelBelowFullScale) {
    ExportFixture f("bright.wav", 6 * 44100, 44100, brightAndLoud);
    struct Case {
        Export type;
        Mp3Type mp3Type;
        int channels;
    };
    for (const int rate : {44100, 48000})
        for (const Case& c : std::initializer_list<Case>{{Export::mp3, Mp3Type::podcast, 2},
                                                         {Export::mp3, Mp3Type::standard, 2},
                                                         {Export::mp3, Mp3Type::highres, 2},
                                                         {Export::m4a, Mp3Type::podcast, 1},
                                                         {Export::m4a, Mp3Type::standard, 2}}) {
            const std::string name =
                (c.type == Export::mp3 ? "MP3 " + std::to_string(bitRate(c.mp3Type)) + " kbit/s "
                                       : std::string(c.channels == 1 ? "M4A mono " : "M4A stereo ")) +
                std::to_string(rate) + " Hz";
            SCOPED_TRACE(name);
            f.exportWith({c.type, rate, c.mp3Type, WAVType::standard, c.channels, {}});
            const auto file = f.takePublishedFile();
            ASSERT_TRUE(file);
            const double peak = decodedPeak(*file);
            RecordProperty(name, std::to_string(peak));
            EXPECT_LE(peak, -0.1) << name;
            // Headroom, not a quieter export: the limiter's ceiling is within a few decibels.
            EXPECT_GT(peak, -3.0);
            std::filesystem::remove(*file);
        }
}
