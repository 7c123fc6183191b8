#include "AVFoundation/AVAudioFile.h"

#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>

using namespace AVFoundation;
using TestSupport::runCommand;
using TestSupport::shellQuoted;

namespace {

constexpr int64_t kFrames = 60000; // not a multiple of any codec's frame size

double rmsDecibels(const AVAudioPCMBuffer& buffer, uint32_t channel, AVAudioFrameCount from = 0) {
    double sum = 0;
    for (AVAudioFrameCount i = from; i < buffer.frameLength(); ++i)
        sum += double(buffer.channelData(channel)[i]) * buffer.channelData(channel)[i];
    return 10 * std::log10(sum / std::max<double>(1, buffer.frameLength() - from));
}

struct EncodedCase {
    const char* name;
    const char* extension;
    const char* command; // turns $IN (a 16-bit stereo WAV at 44.1 kHz) into $OUT
    double rate;
    bool lossy;
    int64_t lengthSlack = 0; // the encoder is known to state a length a little off
};

const EncodedCase kEncodedCases[] = {
    {"wav16", "wav", "sox $IN $OUT", 44100, false},
    {"wavFloat", "wav", "sox $IN -e floating-point -b 32 $OUT", 44100, false},
    {"aiff", "aiff", "sox $IN $OUT", 44100, false},
    {"caf", "caf", "sox $IN $OUT", 44100, false},
    {"flac", "flac", "sox $IN $OUT", 44100, false},
    {"alac", "m4a", "ffmpeg -v error -i $IN -c:a alac $OUT", 44100, false},
    {"mp3Lame", "mp3", "lame --quiet -b 128 $IN $OUT", 44100, true},
    {"mp3FFmpeg", "mp3", "ffmpeg -v error -i $IN -c:a libmp3lame -b:a 192k $OUT", 44100, true},
    {"aacM4A", "m4a", "ffmpeg -v error -i $IN -c:a aac -b:a 192k $OUT", 44100, true, 1024},
    {"vorbis", "ogg", "ffmpeg -v error -i $IN -c:a libvorbis $OUT", 44100, true},
    {"opus", "opus", "ffmpeg -v error -i $IN -c:a libopus -b:a 128k $OUT", 48000, true, 1},
};

std::string substituted(std::string command, const std::filesystem::path& in,
                        const std::filesystem::path& out) {
    command.replace(command.find("$IN"), 3, shellQuoted(in));
    command.replace(command.find("$OUT"), 4, shellQuoted(out));
    return command;
}

class ReadingEncodedFiles : public testing::TestWithParam<EncodedCase> {
protected:
    void SetUp() override {
        source_ = scratch_ / "source.wav";
        // A -6 dBFS sine on the left, silence on the right.
        ASSERT_EQ(runCommand("sox -r 44100 -c 2 -n -b 16 " + shellQuoted(source_) + " synth " +
                             std::to_string(kFrames) + "s sine 1000 vol 0.5 remix 1 0")
                      .status,
                  0);
        encoded_ = scratch_ / (std::string("encoded.") + GetParam().extension);
        ASSERT_EQ(runCommand(substituted(GetParam().command, source_, encoded_)).status, 0);
    }

    TestSupport::ScratchFolder scratch_{false};
    std::filesystem::path source_, encoded_;
};

} // namespace

TEST_P(ReadingEncodedFiles, GiveTheDeclaredFramesInFloatAtTheFilesRate) {
    const auto& param = GetParam();
    AVError error;
    auto file = AVAudioFile::forReading(Foundation::URL::fileURL(encoded_.string()), &error);
    ASSERT_TRUE(file) << error.message;
    const int64_t expected = std::llround(kFrames * param.rate / 44100.0);
    if (param.lengthSlack == 0) {
        EXPECT_EQ(file->length(), expected);
    }
    EXPECT_NEAR(double(file->length()), double(expected), double(param.lengthSlack));
    EXPECT_EQ(file->processingFormat(), AVAudioFormat::standard(param.rate, 2));
    EXPECT_EQ(file->fileFormat().sampleRate, param.rate);

    // Read in uneven pieces to the end; the frame count matches the declared length.
    AVAudioPCMBuffer piece(file->processingFormat(), 3001);
    AVAudioPCMBuffer whole(file->processingFormat(), AVAudioFrameCount(file->length()));
    AVAudioFrameCount total = 0;
    while (true) {
        ASSERT_TRUE(file->read(piece, &error)) << error.message;
        if (piece.frameLength() == 0)
            break;
        for (uint32_t c = 0; c < 2; ++c)
            std::copy_n(piece.channelData(c), piece.frameLength(), whole.channelData(c) + total);
        total += piece.frameLength();
    }
    whole.setFrameLength(total);
    EXPECT_EQ(total, file->length());
    EXPECT_EQ(file->framePosition(), file->length());
    EXPECT_NEAR(rmsDecibels(whole, 0, 2048), -9.03, param.lossy ? 1.0 : 0.05);
    EXPECT_LT(rmsDecibels(whole, 1, 2048), param.lossy ? -40 : -90);
}

TEST_P(ReadingEncodedFiles, SeekToAFrameGivesTheSameSamplesAsReadingThrough) {
    auto all = readWholeFile(Foundation::URL::fileURL(encoded_.string()));
    ASSERT_TRUE(all);
    auto file = AVAudioFile::forReading(Foundation::URL::fileURL(encoded_.string()));
    ASSERT_TRUE(file);
    AVAudioPCMBuffer piece(file->processingFormat(), 500);
    for (AVAudioFramePosition position :
         {AVAudioFramePosition(40000), AVAudioFramePosition(1234), AVAudioFramePosition(0)}) {
        file->setFramePosition(position);
        EXPECT_EQ(file->framePosition(), position);
        ASSERT_TRUE(file->read(piece));
        ASSERT_EQ(piece.frameLength(), 500u);
        for (AVAudioFrameCount i = 0; i < 500; i += 97)
            EXPECT_NEAR(piece.channelData(0)[i], all->channelData(0)[position + i], 1e-4)
                << "at " << position + i;
    }
    file->setFramePosition(file->length());
    ASSERT_TRUE(file->read(piece));
    EXPECT_EQ(piece.frameLength(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Formats, ReadingEncodedFiles, testing::ValuesIn(kEncodedCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct ListedKindCase {
    const char* name;
    const char* extension; // one the open dialog lists
    const char* command;   // turns $IN (a 16-bit stereo WAV at 44.1 kHz) into $OUT
    // Frames of the encoder's padding FFmpeg's own decoding gives beyond the stated end, which
    // the MP4 edit list leaves out.
    size_t padding = 0;
};

// Each kind the open dialog lists, as the common outside tools write it.
const ListedKindCase kListedKindCases[] = {
    {"wavSox", "wav", "sox $IN $OUT"},
    {"wavFFmpeg24", "wav", "ffmpeg -v error -i $IN -c:a pcm_s24le $OUT"},
    {"aifFFmpeg", "aif", "ffmpeg -v error -i $IN -f aiff $OUT"},
    {"aiffSox", "aiff", "sox $IN $OUT"},
    {"aifcSox", "aifc", "sox $IN $OUT"},
    {"cafAlacFFmpeg", "caf", "ffmpeg -v error -i $IN -c:a alac $OUT"},
    {"mp3Lame", "mp3", "lame --quiet -V 2 $IN $OUT"},
    {"mp3FFmpeg", "mp3", "ffmpeg -v error -i $IN -c:a libmp3lame -b:a 192k $OUT"},
    {"m4aAacFFmpeg", "m4a", "ffmpeg -v error -i $IN -c:a aac -b:a 192k $OUT", 1024},
    {"m4aAlacFFmpeg", "m4a", "ffmpeg -v error -i $IN -c:a alac $OUT"},
    {"aacAdtsFFmpeg", "aac", "ffmpeg -v error -i $IN -c:a aac -f adts $OUT"},
    {"flacSox", "flac", "sox $IN $OUT"},
    {"flacFFmpeg", "flac", "ffmpeg -v error -i $IN $OUT"},
    {"vorbisFFmpeg", "ogg", "ffmpeg -v error -i $IN -c:a libvorbis $OUT"},
    {"vorbisSox", "ogg", "sox $IN $OUT"},
    {"opusInOggFFmpeg", "ogg", "ffmpeg -v error -i $IN -c:a libopus -b:a 128k $OUT"},
    {"flacInOggFFmpeg", "ogg", "ffmpeg -v error -i $IN -c:a flac -f ogg $OUT"},
};

class OpeningListedKinds : public testing::TestWithParam<ListedKindCase> {};

} // namespace

// Ten seconds of chords and drums (whose changing block sizes trouble packet-by-packet sums in
// Ogg Vorbis) open in every listed kind and give exactly the frames and samples FFmpeg decodes.
TEST_P(OpeningListedKinds, GiveWhatFFmpegDecodes) {
    TestSupport::ScratchFolder scratch(false);
    const auto chords = scratch / "chords.wav", drums = scratch / "drums.wav", hit = scratch / "hit.wav";
    const auto source = scratch / "source.wav";
    ASSERT_EQ(runCommand("sox -n -r 44100 -c 2 " + shellQuoted(chords) +
                         " synth 10 pluck C3 pluck E3 pluck G3 pluck C4 vol 0.5 && sox -n -r 44100 -c 2 " +
                         shellQuoted(hit) + " synth 0.02 noise fade 0 0.02 0.018 pad 0 0.23 && sox " +
                         shellQuoted(hit) + " " + shellQuoted(drums) + " repeat 39 && sox -m -v 0.5 " +
                         shellQuoted(chords) + " -v 0.5 " + shellQuoted(drums) + " -b 16 " +
                         shellQuoted(source))
                  .status,
              0);
    const auto encoded = scratch / (std::string("encoded.") + GetParam().extension);
    ASSERT_EQ(runCommand(substituted(GetParam().command, source, encoded)).status, 0);
    const auto decoded =
        runCommand("ffmpeg -v error -i " + shellQuoted(encoded) + " -f f32le -c:a pcm_f32le -");
    ASSERT_EQ(decoded.status, 0);
    const auto* expected = reinterpret_cast<const float*>(decoded.output.data());
    const size_t expectedFrames = decoded.output.size() / (2 * sizeof(float));
    ASSERT_GT(expectedFrames, 400000u);

    AVError error;
    const auto whole = readWholeFile(Foundation::URL::fileURL(encoded.string()), &error);
    ASSERT_TRUE(whole) << error.message;
    if (GetParam().padding == 0) {
        ASSERT_EQ(whole->frameLength(), expectedFrames);
    }
    ASSERT_LE(whole->frameLength(), expectedFrames);
    ASSERT_GE(whole->frameLength() + GetParam().padding, expectedFrames);
    double worst = 0;
    for (uint32_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < whole->frameLength(); ++i)
            worst = std::max(worst, double(std::fabs(whole->channelData(c)[i] - expected[2 * i + c])));
    EXPECT_LT(worst, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OpeningListedKinds, testing::ValuesIn(kListedKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct BrokenCase {
    const char* name;
    const char* extension;
    const char* command; // makes $OUT out of a good file $IN of the same kind, or from nothing
};

const BrokenCase kBrokenCases[] = {
    {"emptyWav", "wav", ": > $OUT; : $IN"},
    {"emptyMp3", "mp3", ": > $OUT; : $IN"},
    {"randomWav", "wav", "head -c 65536 /dev/urandom > $OUT; : $IN"},
    {"randomMp3", "mp3", "head -c 65536 /dev/urandom > $OUT; : $IN"},
    {"randomM4A", "m4a", "head -c 65536 /dev/urandom > $OUT; : $IN"},
    {"truncatedFlac", "flac",
     "sox -n -r 44100 -c 2 $IN.flac synth 3 noise vol 0.5 && head -c 100000 $IN.flac > $OUT"},
    {"truncatedM4A", "m4a",
     "sox -n -r 44100 -c 2 $IN.wav synth 3 noise vol 0.5 && ffmpeg -v error -i $IN.wav -c:a aac -movflags "
     "+faststart $IN.m4a && head -c 20000 $IN.m4a > $OUT"},
    {"headerOnlyM4A", "m4a",
     "sox -n -r 44100 -c 2 $IN.wav synth 3 noise vol 0.5 && ffmpeg -v error -i $IN.wav -c:a aac $IN.m4a && "
     "head -c 2000 $IN.m4a > $OUT"},
    {"textFile", "wav", "echo 'not audio' > $OUT; : $IN"},
};

std::string substitutedAll(std::string command, const std::filesystem::path& in,
                           const std::filesystem::path& out) {
    for (size_t at; (at = command.find("$IN")) != std::string::npos;)
        command.replace(at, 3, shellQuoted(in));
    for (size_t at; (at = command.find("$OUT")) != std::string::npos;)
        command.replace(at, 4, shellQuoted(out));
    return command;
}

class ReadingBrokenFiles : public testing::TestWithParam<BrokenCase> {};

} // namespace

// A broken file fails with an error at opening or, at the latest, while reading it through;
// it never crashes, hangs or reports the damaged part as audio.
TEST_P(ReadingBrokenFiles, FailWithAnError) {
    TestSupport::ScratchFolder scratch(false);
    const auto path = scratch / (std::string("broken.") + GetParam().extension);
    ASSERT_EQ(runCommand(substitutedAll(GetParam().command, scratch / "good", path)).status, 0);
    AVError error;
    auto buffer = readWholeFile(Foundation::URL::fileURL(path.string()), &error);
    EXPECT_FALSE(buffer);
    EXPECT_NE(error.code, 0);
    EXPECT_FALSE(error.message.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, ReadingBrokenFiles, testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A WAV or AIFF cut short inside its audio (its header still declaring the whole length) is read
// as far as it goes: every whole frame that is there, as the complete file has it, and then its end.
TEST(AudioFileReading, AFileCutShortInItsAudioIsReadAsFarAsItGoes) {
    constexpr uint64_t wholeFrames = 88200, keptFrames = 25137, bytesPerFrame = 4;
    for (const char* extension : {"wav", "aiff"}) {
        SCOPED_TRACE(extension);
        TestSupport::ScratchFolder scratch(false);
        const auto whole = scratch / (std::string("whole.") + extension);
        ASSERT_EQ(
            runCommand("sox -n -r 44100 -c 2 -b 16 " + shellQuoted(whole) + " synth 2 sine 440 sine 660")
                .status,
            0);
        const auto complete = readWholeFile(Foundation::URL::fileURL(whole.string()));
        ASSERT_TRUE(complete);
        ASSERT_EQ(complete->frameLength(), wholeFrames);
        // The audio is the file's last chunk: 0.57 s of its frames are kept, then the same with
        // half a frame more.
        const uint64_t cutAt = std::filesystem::file_size(whole) - (wholeFrames - keptFrames) * bytesPerFrame;
        for (const uint64_t extraBytes : {0u, 2u}) {
            SCOPED_TRACE(extraBytes);
            const auto cut = scratch / (std::string("cut.") + extension);
            std::filesystem::copy_file(whole, cut, std::filesystem::copy_options::overwrite_existing);
            std::filesystem::resize_file(cut, cutAt + extraBytes);
            AVError error;
            const auto buffer = readWholeFile(Foundation::URL::fileURL(cut.string()), &error);
            ASSERT_TRUE(buffer) << error.message;
            ASSERT_EQ(buffer->frameLength(), keptFrames);
            for (uint32_t c = 0; c < 2; ++c)
                for (AVAudioFrameCount i = 0; i < keptFrames; i += 1013)
                    EXPECT_EQ(buffer->channelData(c)[i], complete->channelData(c)[i]) << c << " " << i;
        }
    }
}

// An MP3 cut short (its Xing frame still stating the whole length) is read as far as it decodes,
// as FFmpeg decodes it: the frames the complete file has there.
TEST(AudioFileReading, AnMP3CutShortIsReadAsFarAsItDecodes) {
    TestSupport::ScratchFolder scratch(false);
    const auto source = scratch / "source.wav", whole = scratch / "whole.mp3", cut = scratch / "cut.mp3";
    ASSERT_EQ(runCommand("sox -n -r 44100 -c 2 " + shellQuoted(source) +
                         " synth 3 sine 440 sine 660 && lame --quiet " + shellQuoted(source) + " " +
                         shellQuoted(whole) + " && head -c 20000 " + shellQuoted(whole) + " > " +
                         shellQuoted(cut))
                  .status,
              0);
    const auto decoded = runCommand("ffmpeg -v error -i " + shellQuoted(cut) + " -f f32le -c:a pcm_f32le -");
    ASSERT_EQ(decoded.status, 0);
    const size_t decodedFrames = decoded.output.size() / (2 * sizeof(float));
    const auto complete = readWholeFile(Foundation::URL::fileURL(whole.string()));
    ASSERT_TRUE(complete);
    ASSERT_EQ(complete->frameLength(), 132300u);

    AVError error;
    const auto buffer = readWholeFile(Foundation::URL::fileURL(cut.string()), &error);
    ASSERT_TRUE(buffer) << error.message;
    ASSERT_EQ(buffer->frameLength(), decodedFrames);
    ASSERT_GT(decodedFrames, 44100u);
    // The decoder's overlap makes the last frame before the cut differ from the complete file's.
    double worst = 0;
    for (uint32_t c = 0; c < 2; ++c)
        for (AVAudioFrameCount i = 0; i + 1152 < decodedFrames; ++i)
            worst =
                std::max(worst, double(std::fabs(buffer->channelData(c)[i] - complete->channelData(c)[i])));
    EXPECT_LT(worst, 1e-5);
}

// A file of more than two channels reads as stereo, mixed down as FFmpeg mixes it to two channels
// (its 16-bit output): channels 3 to 6 alone carry sound here, and none of it is lost.
TEST(AudioFileReading, FilesOfMoreChannelsAreMixedDownToStereoAsFFmpegMixesThem) {
    struct Case {
        const char* name;
        const char* extension;
        const char* command; // turns $IN (a 16-bit 6-channel WAV at 44.1 kHz) into $OUT
    };
    const Case cases[] = {
        {"wav", "wav", "cp $IN $OUT"},
        {"wavSideSurround", "wav", "ffmpeg -v error -i $IN -channel_layout '5.1(side)' -c:a pcm_s16le $OUT"},
        // Its fourth channel is the back centre, not the LFE of the usual order of six.
        {"wavSixPointZero", "wav", "ffmpeg -v error -i $IN -channel_layout 6.0 -c:a pcm_s16le $OUT"},
        {"wavQuad", "wav", "sox $IN $OUT remix 3 4 5 6"},
        {"flac", "flac", "sox $IN $OUT"},
        {"aac", "m4a", "ffmpeg -v error -i $IN -c:a aac -b:a 384k $OUT"},
        {"vorbis", "ogg", "ffmpeg -v error -i $IN -c:a libvorbis $OUT"},
    };
    TestSupport::ScratchFolder scratch(false);
    const auto source = scratch / "six.wav";
    ASSERT_EQ(
        runCommand(
            "sox -n -r 44100 -c 6 -b 16 " + shellQuoted(source) +
            " synth 2 sine 300 sine 500 sine 700 sine 900 sine 1100 sine 1300 vol 0.5 remix 0 0 3 4 5 6")
            .status,
        0);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto file = scratch / (std::string(test.name) + "." + test.extension);
        ASSERT_EQ(runCommand(substituted(test.command, source, file)).status, 0);
        const auto mixed =
            runCommand("ffmpeg -v error -i " + shellQuoted(file) + " -ac 2 -f s16le -c:a pcm_s16le -");
        ASSERT_EQ(mixed.status, 0);
        const auto* expected = reinterpret_cast<const int16_t*>(mixed.output.data());
        const size_t expectedFrames = mixed.output.size() / (2 * sizeof(int16_t));

        AVError error;
        const auto opened = AVAudioFile::forReading(Foundation::URL::fileURL(file.string()), &error);
        ASSERT_TRUE(opened) << error.message;
        EXPECT_EQ(opened->processingFormat(), AVAudioFormat::standard(44100, 2));
        EXPECT_EQ(opened->fileFormat().channelCount, 2u);
        const auto whole = readWholeFile(Foundation::URL::fileURL(file.string()), &error);
        ASSERT_TRUE(whole) << error.message;
        ASSERT_EQ(whole->channelCount(), 2u);
        ASSERT_NEAR(double(whole->frameLength()), double(expectedFrames), 1024);
        double worst = 0;
        for (uint32_t side = 0; side < 2; ++side) {
            EXPECT_GT(rmsDecibels(*whole, side), -30);
            for (size_t i = 0; i < std::min<size_t>(whole->frameLength(), expectedFrames); ++i)
                worst = std::max(
                    worst, double(std::fabs(whole->channelData(side)[i] - expected[2 * i + side] / 32768.0)));
        }
        EXPECT_LT(worst, 2e-3);
    }

    // Channels that cannot be mixed down are refused, saying why: ten name no layout; a layout with
    // no channel at the front (left, right or centre) has nothing the surrounds can join.
    const Case refused[] = {
        {"ten", "wav", "sox -n -r 44100 -c 10 -b 16 $OUT synth 1 sine 440; : $IN"},
        {"noFront", "wav",
         "ffmpeg -v error -f lavfi -i 'aevalsrc=sin(2*PI*300*t)|0|0:s=44100:d=1:c=LFE+BC+TC' -c:a pcm_s16le "
         "$OUT; : $IN"},
    };
    const char* reasons[] = {
        "The file has 10 channels in no layout that can be mixed down to stereo",
        "The file has 3 channels (LFE+BC+TC) and no front channel, so it cannot be mixed down to stereo",
    };
    for (size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(refused[i].name);
        const auto file = scratch / (std::string(refused[i].name) + "." + refused[i].extension);
        ASSERT_EQ(runCommand(substituted(refused[i].command, source, file)).status, 0);
        AVError error;
        EXPECT_FALSE(AVAudioFile::forReading(Foundation::URL::fileURL(file.string()), &error));
        EXPECT_EQ(error.message, reasons[i]);
    }
}

// Samples that are not finite numbers (NaN, infinities: a float file may hold them) read as
// silence, in whichever road the file takes: the other channels keep their sound, and a file of
// more channels mixes down as FFmpeg mixes the same file with silence there.
TEST(AudioFileReading, SamplesThatAreNotFiniteReadAsSilence) {
    struct Case {
        const char* name;
        const char* extension;
        const char* channels; // aevalsrc's expressions, $BAD standing for the channel that is not finite
        const char* layout;
        const char* encoding;
        const char* bad;
    };
    const Case cases[] = {
        {"stereoWavNaN", "wav", "0.3*sin(2*PI*440*t)|$BAD", "stereo", "-c:a pcm_f32le", "0/0"},
        {"stereoDoubleWavInfinity", "wav", "$BAD|0.3*sin(2*PI*440*t)", "stereo", "-c:a pcm_f64le", "-1/0"},
        {"stereoMovInfinity", "mov", "0.3*sin(2*PI*440*t)|$BAD", "stereo", "-c:a pcm_f32le -f mov", "1/0"},
        {"fivePointOneWavNaNCentre", "wav",
         "0.3*sin(2*PI*300*t)|0.3*sin(2*PI*500*t)|$BAD|0.3*sin(2*PI*900*t)|0.3*sin(2*PI*1100*t)|0.3*sin(2*PI*"
         "1300*t)",
         "5.1", "-c:a pcm_f32le", "0/0"},
    };
    TestSupport::ScratchFolder scratch(false);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto make = [&test](const std::string& badChannel, const std::filesystem::path& file) {
            std::string channels = test.channels;
            channels.replace(channels.find("$BAD"), 4, badChannel);
            return runCommand("ffmpeg -v error -f lavfi -i " +
                              shellQuoted("aevalsrc=" + channels + ":s=44100:d=1:c=" + test.layout) + " " +
                              test.encoding + " " + shellQuoted(file))
                .status;
        };
        const auto file = scratch / (std::string(test.name) + "." + test.extension);
        const auto silenced = scratch / (std::string(test.name) + "-silenced." + test.extension);
        ASSERT_EQ(make(test.bad, file), 0);
        ASSERT_EQ(make("0", silenced), 0);
        const auto mixed =
            runCommand("ffmpeg -v error -i " + shellQuoted(silenced) + " -ac 2 -f s16le -c:a pcm_s16le -");
        ASSERT_EQ(mixed.status, 0);
        const auto* expected = reinterpret_cast<const int16_t*>(mixed.output.data());
        ASSERT_EQ(mixed.output.size(), 44100 * 2 * sizeof(int16_t));

        AVError error;
        const auto whole = readWholeFile(Foundation::URL::fileURL(file.string()), &error);
        ASSERT_TRUE(whole) << error.message;
        ASSERT_EQ(whole->channelCount(), 2u);
        ASSERT_EQ(whole->frameLength(), 44100u);
        double worst = 0;
        for (uint32_t side = 0; side < 2; ++side)
            for (size_t i = 0; i < 44100; ++i)
                worst = std::max(
                    worst, double(std::fabs(whole->channelData(side)[i] - expected[2 * i + side] / 32768.0)));
        EXPECT_LT(worst, 2e-3); // NaN compares as no difference: an unfinite sample fails below
        for (uint32_t side = 0; side < 2; ++side)
            EXPECT_TRUE(std::all_of(whole->channelData(side), whole->channelData(side) + 44100,
                                    [](float sample) { return std::isfinite(sample); }));
    }
}

TEST(AudioFileReading, MissingFilesAndOtherURLsAreUnreadable) {
    AVError error;
    EXPECT_FALSE(AVAudioFile::forReading(Foundation::URL::fileURL("/nonexistent/x.wav"), &error));
    EXPECT_EQ(error.code, AVAudioFileErrorUnreadable);
    EXPECT_FALSE(AVAudioFile::forReading(*Foundation::URL::fromString("https://example.org/a.mp3"), &error));
    EXPECT_EQ(error.code, AVAudioFileErrorUnreadable);
}

namespace {

class SeekingLongFiles : public testing::TestWithParam<EncodedCase> {};

} // namespace

// In a file long enough to jump around in, a seek lands on exactly the frame a read from the
// start reaches, forwards and backwards.
TEST_P(SeekingLongFiles, LandOnTheSameSamplesAsReadingThrough) {
    TestSupport::ScratchFolder scratch(false);
    const auto source = scratch / "source.wav";
    ASSERT_EQ(runCommand("sox -r 44100 -c 2 -n -b 16 " + shellQuoted(source) +
                         " synth 20 sine 100-8000 sine 300 vol 0.4")
                  .status,
              0);
    const auto encoded = scratch / (std::string("long.") + GetParam().extension);
    ASSERT_EQ(runCommand(substituted(GetParam().command, source, encoded)).status, 0);
    const auto url = Foundation::URL::fileURL(encoded.string());
    auto all = readWholeFile(url);
    ASSERT_TRUE(all);
    auto file = AVAudioFile::forReading(url);
    ASSERT_TRUE(file);
    AVAudioPCMBuffer piece(file->processingFormat(), 2000);
    const int64_t length = file->length();
    for (int64_t position : {length / 2, length - 3000, int64_t(100000), length / 3 + 7, int64_t(5000)}) {
        file->setFramePosition(position);
        ASSERT_EQ(file->framePosition(), position);
        ASSERT_TRUE(file->read(piece));
        ASSERT_EQ(piece.frameLength(), 2000u);
        double worst = 0;
        for (uint32_t c = 0; c < 2; ++c)
            for (AVAudioFrameCount i = 0; i < 2000; ++i)
                worst = std::max(
                    worst, double(std::fabs(piece.channelData(c)[i] - all->channelData(c)[position + i])));
        EXPECT_LT(worst, 1e-4) << "at " << position;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SeekingLongFiles,
                         testing::Values(kEncodedCases[6], kEncodedCases[7], kEncodedCases[8],
                                         kEncodedCases[9], kEncodedCases[10], kEncodedCases[4]),
                         [](const auto& info) { return std::string(info.param.name); });
