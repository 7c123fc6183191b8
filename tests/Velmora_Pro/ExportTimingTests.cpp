#include "ExportFixture.h"

#include "support/CoreLoad.h"
#include "support/ExternalTools.h"
#include "support/FreeRunningDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace VelmoraPro;
using namespace OVBasePackage;
using Export = VelmoraPro::ExportType;

namespace {

// The source: a quiet 440 Hz tone throughout, and a marker (a 10 ms chirp from 1 to 6 kHz under a
// Hann window) every half second from 0.25 s on.
constexpr double sourceSeconds = 3.0;
constexpr double markerSeconds = 0.01;
constexpr double toneFrequency = 440;
std::vector<double> markerTimes() {
    std::vector<double> times;
    for (double t = 0.25; t + markerSeconds < sourceSeconds; t += 0.5)
        times.push_back(t);
    return times;
}

double marker(double t) {
    if (t < 0 || t >= markerSeconds)
        return 0;
    const double f0 = 1000, f1 = 6000;
    const double window = 0.5 * (1 - std::cos(2 * M_PI * t / markerSeconds));
    return window * std::sin(2 * M_PI * (f0 * t + (f1 - f0) * t * t / (2 * markerSeconds)));
}

double source(double t) {
    double value = 0.1 * std::sin(2 * M_PI * toneFrequency * t);
    for (double at : markerTimes())
        value += 0.4 * marker(t - at);
    return value;
}

std::vector<float> floats(const std::filesystem::path& raw) {
    std::ifstream in(raw, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// The files decoded by one run of ffmpeg, each into one channel at its own rate (starting ffmpeg
// costs more than decoding a few seconds).
std::vector<std::vector<float>> decoded(const std::vector<std::filesystem::path>& files) {
    std::string inputs, outputs;
    for (size_t i = 0; i < files.size(); ++i) {
        inputs += " -i " + TestSupport::shellQuoted(files[i]);
        outputs += " -map " + std::to_string(i) + ":a -ac 1 -f f32le " +
                   TestSupport::shellQuoted(files[i].string() + ".raw");
    }
    std::vector<std::vector<float>> audio;
    if (TestSupport::runCommand("ffmpeg -v error -y" + inputs + outputs).status != 0)
        return audio;
    for (const auto& file : files)
        audio.push_back(floats(file.string() + ".raw"));
    return audio;
}

// Where the marker near `expected` (a frame) lies, in frames from it: the peak of the normalised
// cross-correlation with the marker drawn at `rate`, refined between frames; nothing when no
// part of the search window looks like the marker.
std::optional<double> markerOffset(const std::vector<float>& audio, double rate, double expected) {
    const auto length = size_t(markerSeconds * rate);
    std::vector<double> shape(length);
    double shapeEnergy = 0;
    for (size_t n = 0; n < length; ++n)
        shapeEnergy += (shape[n] = marker(double(n) / rate)) * shape[n];
    const auto search = long(0.02 * rate);
    std::vector<double> score(size_t(2 * search + 1), 0.0);
    for (long d = -search; d <= search; ++d) {
        const long start = long(std::llround(expected)) + d;
        if (start < 0 || size_t(start) + length > audio.size())
            continue;
        double dot = 0, energy = 0;
        for (size_t n = 0; n < length; ++n) {
            dot += audio[size_t(start) + n] * shape[n];
            energy += double(audio[size_t(start) + n]) * audio[size_t(start) + n];
        }
        score[size_t(d + search)] = energy > 0 ? dot / std::sqrt(energy * shapeEnergy) : 0;
    }
    const auto best = size_t(std::max_element(score.begin(), score.end()) - score.begin());
    if (score[best] < 0.7)
        return std::nullopt;
    double refined = double(best);
    if (best > 0 && best + 1 < score.size()) {
        const double a = score[best - 1], b = score[best], c = score[best + 1];
        if (a - 2 * b + c != 0)
            refined += 0.5 * (a - c) / (a - 2 * b + c);
    }
    return refined - double(search) + (std::llround(expected) - expected);
}

// The tone's frequency between the frames `from` and `to`, from its first to its last rising zero
// crossing there.
double toneFrequencyBetween(const std::vector<float>& audio, double rate, size_t from, size_t to) {
    std::optional<double> first;
    double last = 0;
    int crossings = 0;
    for (auto n = from; n + 1 < to && n + 1 < audio.size(); ++n) {
        if (audio[n] < 0 && audio[n + 1] >= 0) {
            const double at = double(n) + audio[n] / (audio[n] - audio[n + 1]);
            if (!first)
                first = at;
            last = at;
            ++crossings;
        }
    }
    return first && crossings > 1 ? (crossings - 1) * rate / (last - *first) : 0;
}

// The longest run in seconds, between the frames `from` and `until`, of 5 ms windows whose level is
// below −46 dBFS.
double longestSilence(const std::vector<float>& audio, double rate, size_t from, size_t until) {
    const auto window = size_t(0.005 * rate);
    double longest = 0, run = 0;
    for (size_t start = from; start + window <= std::min(audio.size(), until); start += window) {
        double energy = 0;
        for (size_t n = start; n < start + window; ++n)
            energy += double(audio[n]) * audio[n];
        run = std::sqrt(energy / double(window)) < 0.005 ? run + 0.005 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The graph engine of `engine` now plays through a sound card that renders as fast as it can.
void playThroughFreeRunningSoundCard(OVAudioEngine& engine) {
    EngineInternals::engine(engine)->stop();
    EngineInternals::engine(engine) =
        std::make_shared<AudioGraph::AudioEngine>(std::make_shared<TestSupport::FreeRunningDevice>());
    EngineInternals::engine(engine)->setOutput(EngineInternals::outputMixer(engine));
    EngineInternals::engine(engine)->start();
}

} // namespace

// An export holds every frame of the source in its place: on a machine whose every core is busy,
// while the sound card's thread wants cycles as fast as it can get them, for every format, at
// both rates from sources at both rates, run after run.
TEST(ExportTiming, EveryMarkerIsInPlaceWithNoGapAtTheRightPitchInEveryFormatAtEveryRate) {
    struct Format {
        Export type;
        Mp3Type mp3;
        WAVType wav;
        int channels;
        const char* extension;
    };
    const std::vector<Format> formats{
        {Export::wav, Mp3Type::standard, WAVType::standard, 2, "wav"},
        {Export::wav, Mp3Type::standard, WAVType::highres, 2, "wav"},
        {Export::mp3, Mp3Type::podcast, WAVType::standard, 2, "mp3"},
        {Export::mp3, Mp3Type::standard, WAVType::standard, 2, "mp3"},
        {Export::mp3, Mp3Type::highres, WAVType::standard, 2, "mp3"},
        {Export::m4a, Mp3Type::podcast, WAVType::standard, 1, "m4a"},
        {Export::m4a, Mp3Type::standard, WAVType::standard, 2, "m4a"},
    };
    TestSupport::CoreLoad load;
    for (const double sourceRate : {44100.0, 48000.0}) {
        const std::string name = sourceRate == 44100 ? "markers44" : "markers48";
        ExportFixture f(name + ".wav", uint32_t(sourceSeconds * sourceRate), sourceRate,
                        [sourceRate](uint32_t, uint32_t n) { return float(source(n / sourceRate)); });
        playThroughFreeRunningSoundCard(*f.engine);
        std::map<std::string, std::string> firstWav; // by rate and depth: the first render's bytes
        for (int run = 0; run < 3; ++run) {
            struct Exported {
                std::string what;
                Format format;
                int rate;
                std::filesystem::path copy;
            };
            std::vector<Exported> exports;
            for (const int rate : {44100, 48000}) {
                for (const Format& format : formats) {
                    const std::string what =
                        name + " → " + format.extension + " at " + std::to_string(rate) + " Hz (type " +
                        std::to_string(int(format.type)) + "/" + std::to_string(int(format.mp3)) + "/" +
                        std::to_string(int(format.wav)) + ", " + std::to_string(format.channels) +
                        " channels), run " + std::to_string(run);
                    f.exportWith({format.type, rate, format.mp3, format.wav, format.channels, {}});
                    const auto published = f.takePublishedFile();
                    ASSERT_TRUE(published) << what;
                    const auto path = *published;
                    const auto copy =
                        f.rig.folder / (std::to_string(exports.size()) + "." + format.extension);
                    ASSERT_TRUE(std::filesystem::copy_file(path, copy,
                                                           std::filesystem::copy_options::overwrite_existing))
                        << what;
                    exports.push_back({what, format, rate, copy});
                }
            }
            std::vector<std::filesystem::path> files;
            for (const auto& e : exports)
                files.push_back(e.copy);
            const auto audio = decoded(files);
            ASSERT_EQ(audio.size(), exports.size());
            for (size_t i = 0; i < exports.size(); ++i) {
                const auto& [what, format, rate, copy] = exports[i];
                SCOPED_TRACE(what);
                ASSERT_GT(audio[i].size(), size_t(sourceSeconds * rate));
                // Every file says how to play it in place: an M4A its priming, an MP3 its
                // encoder's delay and padding in its first frame.
                const auto frame = [&](double seconds) { return size_t(std::llround(seconds * rate)); };
                const auto times = markerTimes();
                for (const double at : times) {
                    const auto offset = markerOffset(audio[i], rate, at * rate);
                    ASSERT_TRUE(offset) << "no marker near " << at << " s";
                    EXPECT_LT(std::fabs(*offset) / rate, 0.001) << "the marker of " << at << " s";
                }
                EXPECT_LT(longestSilence(audio[i], rate, frame(0.005), frame(sourceSeconds - 0.01)), 0.005);
                for (size_t k = 0; k + 1 < times.size(); ++k)
                    EXPECT_NEAR(toneFrequencyBetween(audio[i], rate, frame(times[k] + 0.06),
                                                     frame(times[k + 1] - 0.03)),
                                toneFrequency, 0.5)
                        << "between the markers of " << times[k] << " and " << times[k + 1] << " s";
                if (format.type == Export::wav) {
                    const std::string key = std::to_string(rate) + "/" + std::to_string(int(format.wav));
                    const auto bytes = contents(copy);
                    if (run == 0)
                        firstWav[key] = bytes;
                    else
                        EXPECT_TRUE(bytes == firstWav[key]) << "a WAV render differs from the first";
                }
            }
        }
    }
}
