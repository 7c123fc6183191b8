/*
 * Writes a known test signal through AVAudioFile in several formats and checks the result from two
 * sides: with ffprobe, sox and soxi, and by reading it back. One parameterised test takes its
 * settings and expected values from a table; writeSignal makes the samples and soxRMSDecibels
 * measures the level that comes out. The other tests cover clipping, refused buffers, write errors
 * and refused settings. A file is closed before another program or reader looks at it, and changes
 * here must keep that order.
 */
#include "AVFoundation/AVAudioFile.h"
#include "AVFoundation/WaveLayout.h"

#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace AVFoundation;
using TestSupport::ffprobeValue;
using TestSupport::runCommand;
using TestSupport::shellQuoted;

namespace {

constexpr AVAudioFrameCount kFrames = 50000;

// A -6 dBFS 1 kHz sine with a little white noise (enough to make an encoder spend its bit rate)
// on every channel, written in blocks of 4096 frames like the offline render.
constexpr double kSignalDecibels = -9.0017; // 10 log10(0.5^2 / 2 + 0.05^2 / 3)

// Fills one reused block at a time and writes it until `frames` have gone out, or returns false at
// the first write that fails. The sine's phase comes from the position in the whole signal, so it
// runs on without a jump from block to block.
bool writeSignal(AVAudioFile& file, AVAudioFrameCount frames, AVError* error = nullptr) {
    const auto format = file.processingFormat();
    AVAudioPCMBuffer block(format, 4096);
    // The fixed seed gives the same samples on each run. The state runs on across channels and
    // blocks, so the channels get different noise over the same sine.
    uint32_t noise = 12345;
    for (AVAudioFrameCount done = 0; done < frames;) {
        // 50000 frames go out as 12 full blocks of 4096 and a last one of 848.
        const AVAudioFrameCount count = std::min<AVAudioFrameCount>(4096, frames - done);
        for (uint32_t c = 0; c < format.channelCount; ++c)
            for (AVAudioFrameCount i = 0; i < count; ++i) {
                noise = noise * 1664525u + 1013904223u;
                // The top 24 bits give a value from -1 up to but not including 1, so the sum with
                // the sine stays within 0.55 and is not clipped.
                const double white = (double(noise >> 8) / double(1 << 24)) * 2 - 1;
                block.channelData(c)[i] = float(
                    0.5 * std::sin(2 * M_PI * 1000 * double(done + i) / format.sampleRate) + 0.05 * white);
            }
        block.setFrameLength(count);
        if (!file.write(block, error))
            return false;
        done += count;
    }
    return true;
}

// sox's measure of the file's RMS level in dB on its first channel. sox has no AAC decoder, so
// ffmpeg hands it an M4A file's samples.
double soxRMSDecibels(const std::filesystem::path& path) {
    const std::string input = path.extension() == ".m4a"
                                  ? "ffmpeg -v error -i " + shellQuoted(path) + " -f wav - | sox -t wav -"
                                  : "sox " + shellQuoted(path);
    // sox prints its statistics on the error stream, so that stream is joined to the output that
    // is searched. With -n it makes no output file, and remix 1 keeps the first channel.
    const auto result = runCommand(input + " -n remix 1 stats 2>&1");
    const auto at = result.output.find("RMS lev dB");
    // NaN fails a nearness check whatever the tolerance, so a run that printed no level cannot
    // pass for a good file.
    if (at == std::string::npos)
        return NAN;
    return std::stod(result.output.substr(at + 10));
}

// One row of the table: the settings to write with and what the tools must then report. `name`
// also becomes part of the test's name, so it must be unique and free of blanks and punctuation.
struct WriteCase {
    const char* name;
    const char* extension;
    AVAudioSettings settings;
    const char* codec;     // as ffprobe names it
    const char* container; // ffprobe's format_name
    bool dataAt4096;
    int64_t bitRate; // expected for compressed files, 0 otherwise
    uint32_t channels;
};

AVAudioSettings pcm(double rate, int64_t channels, int64_t bits, bool isFloat) {
    return {{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
            {AVSampleRateKey, rate},
            {AVNumberOfChannelsKey, channels},
            {AVLinearPCMBitDepthKey, bits},
            {AVLinearPCMIsFloatKey, isFloat}};
}
AVAudioSettings aac(double rate, int64_t channels) {
    return {{AVFormatIDKey, int64_t(kAudioFormatMPEG4AAC)},
            {AVSampleRateKey, rate},
            {AVNumberOfChannelsKey, channels},
            {AVEncoderAudioQualityKey, int64_t(96)}};
}

// The CAF row must come out big-endian though its settings equal those of the first WAV row. The
// last row states its own bit rate, half of what the quality setting is expected to give the same
// stereo format.
const WriteCase kWriteCases[] = {
    {"wav16", "wav", pcm(44100, 2, 16, false), "pcm_s16le", "wav", true, 0, 2},
    // 16 bits with the float flag, as the plain WAV export asks: integer samples.
    {"wav16FloatFlag", "wav", pcm(48000, 2, 16, true), "pcm_s16le", "wav", true, 0, 2},
    {"wav24", "wav", pcm(44100, 2, 24, false), "pcm_s24le", "wav", true, 0, 2},
    {"wavFloat", "wav", pcm(48000, 2, 32, true), "pcm_f32le", "wav", true, 0, 2},
    {"wavMono", "wav", pcm(44100, 1, 16, false), "pcm_s16le", "wav", true, 0, 1},
    {"caf16", "caf", pcm(44100, 2, 16, false), "pcm_s16be", "caf", false, 0, 2},
    {"m4aStereo", "m4a", aac(44100, 2), "aac", "mov,mp4,m4a,3gp,3g2,mj2", false, 256000, 2},
    {"m4aMono", "m4a", aac(48000, 1), "aac", "mov,mp4,m4a,3gp,3g2,mj2", false, 128000, 1},
    {"m4aBitRate",
     "m4a",
     {{AVFormatIDKey, int64_t(kAudioFormatMPEG4AAC)},
      {AVSampleRateKey, 44100.0},
      {AVNumberOfChannelsKey, int64_t(2)},
      {AVEncoderBitRateKey, int64_t(128000)}},
     "aac",
     "mov,mp4,m4a,3gp,3g2,mj2",
     false,
     128000,
     2},
};

class WritingFiles : public testing::TestWithParam<WriteCase> {};

// Reads a number held as either a double or an int64_t. A missing key or a value of another type
// throws, which fails the test.
double settingNumber(const AVAudioSettings& settings, const char* key) {
    const auto& value = settings.at(key);
    return std::holds_alternative<double>(value) ? std::get<double>(value) : double(std::get<int64_t>(value));
}

} // namespace

TEST_P(WritingFiles, OutsideToolsReadWhatWasWritten) {
    const auto& param = GetParam();
    TestSupport::ScratchFolder scratch(false);
    const auto path = scratch / (std::string("out.") + param.extension);
    const auto url = Foundation::URL::fileURL(path.string());
    const double rate = settingNumber(param.settings, AVSampleRateKey);
    AVError error;
    {
        auto file = AVAudioFile::forWriting(url, param.settings, &error);
        ASSERT_TRUE(file) << error.message;
        // The buffers to write are in the standard format of the file's rate and channels,
        // whatever the bit depth or codec on disk.
        EXPECT_EQ(file->processingFormat(), AVAudioFormat::standard(rate, param.channels));
        ASSERT_TRUE(writeSignal(*file, kFrames, &error)) << error.message;
        EXPECT_EQ(file->length(), kFrames);
        ASSERT_TRUE(file->close(&error)) << error.message;
        EXPECT_TRUE(file->close(&error)) << "closing twice";
    }

    EXPECT_EQ(ffprobeValue(path, "stream=codec_name"), param.codec);
    EXPECT_EQ(ffprobeValue(path, "format=format_name"), param.container);
    EXPECT_EQ(ffprobeValue(path, "stream=sample_rate"), std::to_string(int(rate)));
    EXPECT_EQ(ffprobeValue(path, "stream=channels"), std::to_string(param.channels));
    // AAC changes the samples, so its level may be off by 0.5 dB; PCM must be within 0.05 dB.
    EXPECT_NEAR(soxRMSDecibels(path), kSignalDecibels, param.bitRate ? 0.5 : 0.05);

    // Our own reader gives back exactly the frames written.
    auto back = AVAudioFile::forReading(url, &error);
    ASSERT_TRUE(back) << error.message;
    EXPECT_EQ(back->length(), kFrames);
    EXPECT_EQ(back->processingFormat(), AVAudioFormat::standard(rate, param.channels));

    if (param.dataAt4096) {
        const auto layout = readWaveLayout(path.string());
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->dataOffset, 4096u);
        // For 16-bit stereo this is 50000 * 2 * 16 / 8 = 200000 bytes, and with the 4096 before
        // them the file is 204096 bytes long.
        EXPECT_EQ(layout->dataSize, uint64_t(kFrames) * param.channels * layout->bitsPerSample / 8);
        EXPECT_EQ(layout->fileSize, layout->dataOffset + layout->dataSize);
        EXPECT_EQ(runCommand("soxi -s " + shellQuoted(path)).output, std::to_string(kFrames) + "\n");
    }
    if (param.bitRate) {
        // The bit rate may be off by 15 percent either way: 108800 to 147200 for an expected
        // 128000.
        EXPECT_NEAR(std::stod(ffprobeValue(path, "stream=bit_rate")), double(param.bitRate),
                    param.bitRate * 0.15);
        EXPECT_EQ(ffprobeValue(path, "stream=profile"), "LC");
        // The index stands before the sample data, so players can start before the file is read.
        const auto atoms = runCommand("ffprobe -v trace " + shellQuoted(path) +
                                      " 2>&1 | grep -o \"type:'\\(moov\\|mdat\\)'\" | head -2");
        EXPECT_EQ(atoms.output, "type:'moov'\ntype:'mdat'\n");
        EXPECT_EQ(ffprobeValue(path, "format_tags=major_brand"), "M4A ");
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, WritingFiles, testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// In 16 bits, 1.5 * 32768 = 49152 would wrap to -16384 and read back as -0.5. Limited, it becomes
// 32767, which reads back as about 0.99997 and is within the tolerance.
TEST(AudioFileWriting, ClippedSamplesAreLimitedNotWrapped) {
    TestSupport::ScratchFolder scratch(false);
    const auto url = Foundation::URL::fileURL((scratch / "loud.wav").string());
    auto file = AVAudioFile::forWriting(url, pcm(44100, 1, 16, false));
    ASSERT_TRUE(file);
    AVAudioPCMBuffer buffer(file->processingFormat(), 4);
    const float samples[4] = {1.5f, -1.5f, 1.0f, -1.0f};
    std::copy_n(samples, 4, buffer.channelData(0));
    buffer.setFrameLength(4);
    ASSERT_TRUE(file->write(buffer));
    ASSERT_TRUE(file->close());
    auto back = readWholeFile(url);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->channelData(0)[0], 1.0f, 1e-4);
    EXPECT_NEAR(back->channelData(0)[1], -1.0f, 1e-4);
}

// A linear PCM file takes only buffers of its own channel count and nothing once closed; what it
// refuses leaves its length as it was, and what it takes counts every frame.
TEST(AudioFileWriting, BuffersThatDoNotFitOrComeAfterCloseAreRefused) {
    TestSupport::ScratchFolder scratch(false);
    for (const char* name : {"out.wav", "float.wav", "out.caf", "out.aiff"}) {
        SCOPED_TRACE(name);
        const auto url = Foundation::URL::fileURL((scratch / name).string());
        auto file =
            AVAudioFile::forWriting(url, pcm(44100, 2, std::string(name) == "float.wav" ? 32 : 16, true));
        ASSERT_TRUE(file);
        AVError error;
        AVAudioPCMBuffer mono(AVAudioFormat::standard(44100, 1), 100);
        mono.setFrameLength(100);
        EXPECT_FALSE(file->write(mono, &error));
        EXPECT_EQ(error.code, AVAudioFileErrorInvalidBuffer);
        EXPECT_EQ(error.message, "The buffer's channel count does not match the file");
        EXPECT_EQ(file->length(), 0);

        AVAudioPCMBuffer stereo(file->processingFormat(), 300);
        stereo.setFrameLength(300);
        ASSERT_TRUE(file->write(stereo, &error)) << error.message;
        ASSERT_TRUE(file->write(stereo, &error)) << error.message;
        EXPECT_EQ(file->length(), 600);
        EXPECT_EQ(file->framePosition(), 600);
        ASSERT_TRUE(file->close(&error)) << error.message;

        // Cleared so that the checks below see what the refused write reports and nothing older.
        error = {};
        EXPECT_FALSE(file->write(stereo, &error));
        EXPECT_EQ(error.code, AVAudioFileErrorWriteFailed);
        EXPECT_EQ(error.message, "The file is closed");
        EXPECT_EQ(file->length(), 600);
        auto back = readWholeFile(url);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->frameLength(), 600u);
    }
}

TEST(AudioFileWriting, WriteErrorsAreReported) {
    const AVAudioSettings cases[] = {pcm(44100, 2, 16, false), pcm(44100, 2, 32, true), aac(44100, 2)};
    for (const auto& settings : cases) {
        SCOPED_TRACE(settingNumber(settings, AVFormatIDKey));
        AVError error;
        // The folder is gone.
        EXPECT_FALSE(
            AVAudioFile::forWriting(Foundation::URL::fileURL("/nonexistent-folder/x.wav"), settings, &error));
        EXPECT_EQ(error.code, AVAudioFileErrorWriteFailed);

        // The disk is full: some call before the file is finished says so, in the system's words.
        error = {};
        // On Linux /dev/full can be opened but answers each write as a full disk does. Buffering
        // decides which call meets that first, so forWriting, write and close are each allowed to
        // be the one that fails.
        auto file = AVAudioFile::forWriting(Foundation::URL::fileURL("/dev/full"), settings, &error);
        if (file) {
            const bool written = writeSignal(*file, 200000, &error);
            const bool closed = file->close(&error);
            EXPECT_FALSE(written && closed);
        }
        EXPECT_EQ(error.code, AVAudioFileErrorWriteFailed);
        EXPECT_NE(error.message.find("No space left on device"), std::string::npos) << error.message;
    }
}

TEST(AudioFileWriting, SettingsThatDescribeNoFileAreRefused) {
    TestSupport::ScratchFolder scratch(false);
    const auto url = Foundation::URL::fileURL((scratch / "x.wav").string());
    AVError error;
    EXPECT_FALSE(AVAudioFile::forWriting(url, pcm(44100, 2, 12, false), &error));
    EXPECT_EQ(error.code, AVAudioFileErrorInvalidSettings);
    EXPECT_FALSE(AVAudioFile::forWriting(url, pcm(44100, 0, 16, false), &error));
    EXPECT_EQ(error.code, AVAudioFileErrorInvalidSettings);
    // NaN makes each comparison false, so a test for being too low or too high does not catch it,
    // and 1e300 does not fit an integer rate.
    for (double rate : {std::nan(""), 999.0, 768001.0, 1e300}) {
        SCOPED_TRACE(rate);
        EXPECT_FALSE(AVAudioFile::forWriting(url, pcm(rate, 2, 16, false), &error));
        EXPECT_EQ(error.code, AVAudioFileErrorInvalidSettings);
    }
    // A known format that cannot be written gets its own code, and gets it even though no rate or
    // channel count is given.
    EXPECT_FALSE(AVAudioFile::forWriting(url, {{AVFormatIDKey, int64_t(kAudioFormatMPEGLayer3)}}, &error));
    EXPECT_EQ(error.code, AVAudioFileErrorUnsupportedFormat);
    // None of the refused calls may leave a file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(url.path()));
}
