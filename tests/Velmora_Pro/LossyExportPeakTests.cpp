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
// holds every peak at its ceiling. Codecs add the most noise, and so the highest peaks, to it.
float brightAndLoud(uint32_t channel, uint32_t frame) {
    double chord = 0;
    for (const double hertz : {2093.0, 3520.0, 5274.0, 7902.0, 11175.0})
        chord += std::sin(2 * M_PI * hertz * (frame + 3.0 * channel) / 44100.0);
    return 0.7f * noise(0, frame) + 0.2f * noise(channel + 1, frame) + float(0.25 * chord);
}

// A loud, mastered song: kick on every beat, snare on the off-beats, hats on the eighths, a bass and
// a chord of saws, played some 8 dB over full scale so the limiter works on every beat.
float loudSong(uint32_t channel, uint32_t frame) {
    const double t = frame / 44100.0;
    const double beat = std::fmod(t, 0.5), eighth = std::fmod(t, 0.25);
    const auto beats = uint32_t(t / 0.5);
    const auto saw = [t](double hertz) { return 2 * std::fmod(hertz * t, 1.0) - 1; };
    double song =
        0.9 * std::sin(2 * M_PI * (50 * beat + 3.6 * (1 - std::exp(-beat / 0.03)))) * std::exp(-beat / 0.12);
    if (beats % 2)
        song += 0.6 * noise(3, frame) * std::exp(-beat / 0.07);
    song += 0.3 * (noise(4, frame) - noise(4, frame - 1)) * std::exp(-eighth / 0.015);
    song += 0.3 * saw(beats % 4 < 2 ? 55.0 : 41.2);
    for (const double hertz : {220.0, 277.2, 329.6})
        song += 0.08 * saw(hertz * (channel ? 1.003 : 0.997));
    return float(2.5 * song);
}

} // namespace

// Every lossy format, bit rate, channel count and rate decodes below full scale with room to spare,
// and a loud song decodes within a little of that room: the headroom is what the codec needs.
TEST(LossyExports, DecodeWithTheirPeaksAtLeastATenthOfADecibelBelowFullScaleAndNoLower) {
    struct Case {
        Export type;
        Mp3Type mp3Type;
        int channels;
        double songPeak; // the least the loud song's peak decodes at, in dBFS
    };
    const std::initializer_list<Case> cases{{Export::mp3, Mp3Type::podcast, 2, -0.9},
                                            {Export::mp3, Mp3Type::standard, 2, -0.6},
                                            {Export::mp3, Mp3Type::highres, 2, -0.6},
                                            {Export::m4a, Mp3Type::podcast, 1, -1.4},
                                            {Export::m4a, Mp3Type::standard, 2, -1.7}};
    for (const bool song : {false, true}) {
        ExportFixture f(song ? "song.wav" : "bright.wav", 6 * 44100, 44100, song ? loudSong : brightAndLoud);
        for (const int rate : {44100, 48000})
            for (const Case& c : cases) {
                const std::string name =
                    std::string(song ? "song " : "bright ") +
                    (c.type == Export::mp3 ? "MP3 " + std::to_string(bitRate(c.mp3Type)) + " kbit/s "
                                           : std::string(c.channels == 1 ? "M4A mono " : "M4A stereo ")) +
                    std::to_string(rate) + " Hz";
                SCOPED_TRACE(name);
                f.exportWith({c.type, rate, c.mp3Type, WAVType::standard, c.channels, {}});
                const auto file = f.takePublishedFile();
                ASSERT_TRUE(file);
                const double peak = decodedPeak(*file);
                RecordProperty(name, std::to_string(peak));
                EXPECT_LE(peak, -0.1);
                // Headroom, not a quieter export.
                EXPECT_GE(peak, song ? c.songPeak : -3.0);
                std::filesystem::remove(*file);
            }
    }
}
