#include "AVFoundation/AVAudioFile.h"

#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

using namespace AVFoundation;
using TestSupport::runCommand;
using TestSupport::shellQuoted;

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Ogg's page checksum: the CRC-32 of polynomial 0x04C11DB7, unreflected and from 0, of the page
// with its checksum field zeroed.
uint32_t oggChecksum(const std::string& page) {
    uint32_t crc = 0;
    for (const unsigned char byte : page) {
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The Ogg file `file` with the granule position of each page that has one past the headers' (0)
// given by `rewrite(page's index among those, its granule position, whether it is the last page)`,
// and every such page's checksum made anew.
std::string withGranulePositions(std::string file,
                                 const std::function<int64_t(size_t, int64_t, bool)>& rewrite) {
    std::vector<std::pair<size_t, size_t>> pages; // offset and size
    for (size_t at = 0; at + 27 <= file.size() && file.compare(at, 4, "OggS") == 0;) {
        const size_t segments = uint8_t(file[at + 26]);
        size_t size = 27 + segments;
        for (size_t s = 0; s < segments; ++s)
            size += uint8_t(file[at + 27 + s]);
        pages.emplace_back(at, size);
        at += size;
    }
    size_t audioPage = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        const auto [at, size] = pages[i];
        int64_t granule;
        std::memcpy(&granule, &file[at + 6], 8); // little-endian, as the machine
        if (granule <= 0)
            continue;
        granule = rewrite(audioPage++, granule, i + 1 == pages.size());
        std::memcpy(&file[at + 6], &granule, 8);
        std::memset(&file[at + 22], 0, 4);
        const uint32_t checksum = oggChecksum(file.substr(at, size));
        std::memcpy(&file[at + 22], &checksum, 4);
    }
    return file;
}

// What FFmpeg decodes `file` to: interleaved float samples.
std::vector<float> decodedByFFmpeg(const std::filesystem::path& file) {
    const auto decoded = runCommand("ffmpeg -v error -i " + shellQuoted(file) + " -f f32le -c:a pcm_f32le -");
    EXPECT_EQ(decoded.status, 0);
    std::vector<float> samples(decoded.output.size() / sizeof(float));
    std::memcpy(samples.data(), decoded.output.data(), samples.size() * sizeof(float));
    return samples;
}

// The largest difference between `read` and FFmpeg's interleaved samples of as many channels.
double worstDifference(const AVAudioPCMBuffer& read, const std::vector<float>& expected) {
    const uint32_t channels = read.channelCount();
    double worst = 0;
    for (uint32_t c = 0; c < channels; ++c)
        for (size_t i = 0; i < read.frameLength() && i * channels + c < expected.size(); ++i)
            worst = std::max(worst, double(std::fabs(read.channelData(c)[i] - expected[i * channels + c])));
    return worst;
}

// The frequency of a steady tone, from its rising zero crossings over frames [from, to).
double toneFrequency(const float* samples, size_t from, size_t to, double rate) {
    size_t first = 0, last = 0, crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings++ == 0)
                first = i;
            last = i;
        }
    return crossings < 2 ? 0 : double(crossings - 1) * rate / double(last - first);
}

} // namespace

// A chained Ogg Vorbis file (two files one after the other) whose second link comes at another rate
// reads at its first link's rate: the second link resampled, as FFmpeg decodes the file, its tone
// at its pitch and the whole of its length.
TEST(OggStreams, AChainedFileWhoseRateChangesReadsResampledToItsFirstRate) {
    TestSupport::ScratchFolder scratch(false);
    const auto first = scratch / "first.ogg", second = scratch / "second.ogg",
               chained = scratch / "chained.ogg";
    ASSERT_EQ(runCommand("sox -n -r 44100 -c 2 -b 16 " + shellQuoted(scratch / "first.wav") +
                         " synth 2 sine 330 vol 0.5 && sox -n -r 48000 -c 2 -b 16 " +
                         shellQuoted(scratch / "second.wav") +
                         " synth 2 sine 660 vol 0.5 && ffmpeg -v error -i " +
                         shellQuoted(scratch / "first.wav") + " -c:a libvorbis " + shellQuoted(first) +
                         " && ffmpeg -v error -i " + shellQuoted(scratch / "second.wav") +
                         " -c:a libvorbis " + shellQuoted(second) + " && cat " + shellQuoted(first) + " " +
                         shellQuoted(second) + " > " + shellQuoted(chained))
                  .status,
              0);
    const auto expected = decodedByFFmpeg(chained);
    ASSERT_NEAR(double(expected.size() / 2), 4 * 44100.0, 1024);

    AVError error;
    const auto url = Foundation::URL::fileURL(chained.string());
    const auto opened = AVAudioFile::forReading(url, &error);
    ASSERT_TRUE(opened) << error.message;
    EXPECT_EQ(opened->processingFormat(), AVAudioFormat::standard(44100, 2));
    EXPECT_EQ(opened->length(), AVAudioFramePosition(expected.size() / 2));
    const auto whole = readWholeFile(url, &error);
    ASSERT_TRUE(whole) << error.message;
    ASSERT_EQ(whole->frameLength(), expected.size() / 2);
    EXPECT_LT(worstDifference(*whole, expected), 1e-4);
    EXPECT_NEAR(toneFrequency(whole->channelData(0), 22050, 66150, 44100), 330, 1);
    EXPECT_NEAR(toneFrequency(whole->channelData(0), 110250, 154350, 44100), 660, 1);
}

// A chained file whose second link changes what cannot be followed (its channels, its codec, its
// rate to a small part of the first's, a FLAC link's bit depth, which FFmpeg's decoder cannot switch) is
// refused when it is opened, saying so, rather than opened and then failing partway through.
TEST(OggStreams, AChainedFileWhoseSecondLinkCannotBeFollowedIsRefusedWhenOpened) {
    struct Case {
        const char* name;
        const char* second; // turns $IN (2 s of a 16-bit stereo tone at 44.1 kHz) into the second link
        const char* reason;
    };
    const Case cases[] = {
        {"channelCount", "ffmpeg -v error -i $IN -ac 1 -c:a libvorbis $OUT",
         "The channel count changes within the file"},
        {"codec", "ffmpeg -v error -i $IN -c:a flac -f ogg $OUT", "The file is damaged (Invalid argument)"},
        {"rateTooFarDown", "ffmpeg -v error -i $IN -ar 4000 -c:a libvorbis $OUT",
         "The sample rate changes within the file from 44100 Hz to 4000 Hz, too far to be converted"},
        {"flacBitDepth", "sox $IN -b 24 $IN.24.wav && ffmpeg -v error -i $IN.24.wav -c:a flac -f ogg $OUT",
         "The audio cannot be decoded (Invalid data found when processing input)"},
    };
    TestSupport::ScratchFolder scratch(false);
    const auto source = scratch / "source.wav";
    ASSERT_EQ(
        runCommand("sox -n -r 44100 -c 2 -b 16 " + shellQuoted(source) + " synth 2 sine 330 vol 0.5").status,
        0);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const bool flac = std::string(test.name) == "flacBitDepth";
        const auto first = scratch / (std::string(test.name) + "-first.ogg");
        const auto second = scratch / (std::string(test.name) + "-second.ogg");
        const auto chained = scratch / (std::string(test.name) + ".ogg");
        std::string command = test.second;
        for (size_t at; (at = command.find("$IN")) != std::string::npos;)
            command.replace(at, 3, shellQuoted(source));
        command.replace(command.find("$OUT"), 4, shellQuoted(second));
        ASSERT_EQ(runCommand("ffmpeg -v error -i " + shellQuoted(source) +
                             (flac ? " -c:a flac -f ogg " : " -c:a libvorbis ") + shellQuoted(first) +
                             " && " + command + " && cat " + shellQuoted(first) + " " + shellQuoted(second) +
                             " > " + shellQuoted(chained))
                      .status,
                  0);
        AVError error;
        EXPECT_FALSE(AVAudioFile::forReading(Foundation::URL::fileURL(chained.string()), &error));
        EXPECT_EQ(error.message, test.reason);
    }
}

// An Ogg Vorbis file whose granule positions lie opens at the length it decodes to, as FFmpeg
// decodes it: a last granule position far past the end (which the last packet's duration, taken
// from it, then agrees with) adds no silence, nor do positions at random.
TEST(OggStreams, AFileWhoseGranulePositionsLieOpensAtTheLengthItDecodesTo) {
    constexpr int64_t rate = 8000, frames = 120 * rate;
    std::mt19937_64 random(7);
    const std::pair<const char*, std::function<int64_t(size_t, int64_t, bool)>> cases[] = {
        {"lastFarPastTheEnd",
         [](size_t, int64_t granule, bool last) { return last ? granule + 22 * 60 * rate : granule; }},
        {"random", [&random](size_t, int64_t, bool) { return int64_t(random() % (frames * 4)); }},
    };
    TestSupport::ScratchFolder scratch(false);
    const auto honest = scratch / "honest.ogg";
    ASSERT_EQ(runCommand("sox -n -r 8000 -c 1 -b 16 " + shellQuoted(scratch / "tone.wav") +
                         " synth 120 sine 440 vol 0.5 && ffmpeg -v error -i " +
                         shellQuoted(scratch / "tone.wav") + " -c:a libvorbis -q:a 0 " + shellQuoted(honest))
                  .status,
              0);
    for (const auto& [name, rewrite] : cases) {
        SCOPED_TRACE(name);
        const auto lying = scratch / (std::string(name) + ".ogg");
        writeFile(lying, withGranulePositions(readFile(honest), rewrite));
        const auto expected = decodedByFFmpeg(lying);
        ASSERT_EQ(expected.size(), size_t(frames));

        AVError error;
        const auto url = Foundation::URL::fileURL(lying.string());
        const auto opened = AVAudioFile::forReading(url, &error);
        ASSERT_TRUE(opened) << error.message;
        EXPECT_EQ(opened->length(), frames);
        const auto whole = readWholeFile(url, &error);
        ASSERT_TRUE(whole) << error.message;
        ASSERT_EQ(whole->frameLength(), size_t(frames));
        EXPECT_LT(worstDifference(*whole, expected), 1e-4);
    }
}
