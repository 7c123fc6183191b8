/*
 * Tests the C calls that create, write, open and read sound files, and the one that completes a
 * format description. Writing and reading follow the same steps: create or open the file, set the
 * client format in which the caller's buffers are laid out, transfer blocks through an
 * AudioBufferList, and dispose of the file. The calls answer an OSStatus, so the tables list the
 * expected status beside the expected result. ffprobe judges the written files after they are
 * disposed of.
 */
#include "AudioToolbox/AudioFormatInfo.h"
#include "AudioToolbox/ExtAudioFile.h"

#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace AudioToolbox;
using TestSupport::ffprobeValue;

namespace {

// Packed, interleaved samples with one frame to a packet: stereo takes 2 * 2 = 4 bytes for a frame
// and for a packet.
AudioStreamBasicDescription pcm16(double rate, uint32_t channels, AudioFormatFlags extra = 0) {
    AudioStreamBasicDescription format;
    format.mSampleRate = rate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked | extra;
    format.mFramesPerPacket = 1;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 16;
    format.mBytesPerFrame = format.mBytesPerPacket = 2 * channels;
    return format;
}

AudioStreamBasicDescription aacFormat(double rate, uint32_t channels) {
    AudioStreamBasicDescription format;
    format.mSampleRate = rate;
    format.mFormatID = kAudioFormatMPEG4AAC;
    format.mChannelsPerFrame = channels;
    return format;
}

} // namespace

TEST(ExtAudioFile, CreatesWhatItCanAndAnswersAStatusForTheRest) {
    TestSupport::ScratchFolder scratch(false);
    // A type that cannot be written gives the file type error, while a type and format that do not
    // go together give the data format error. The CAF row asks for samples without the big-endian
    // flag and still comes out big-endian.
    const struct {
        const char* name;
        AudioFileTypeID type;
        AudioStreamBasicDescription format;
        OSStatus status;
        const char* codec;
    } cases[] = {
        {"a.wav", kAudioFileWAVEType, pcm16(44100, 2), noErr, "pcm_s16le"},
        {"b.aiff", kAudioFileAIFFType, pcm16(44100, 2, kAudioFormatFlagIsBigEndian), noErr, "pcm_s16be"},
        {"c.caf", kAudioFileCAFType, pcm16(48000, 1), noErr, "pcm_s16be"},
        {"d.m4a", kAudioFileM4AType, aacFormat(44100, 2), noErr, "aac"},
        {"e.mp3", kAudioFileMP3Type, pcm16(44100, 2), kAudioFileUnsupportedFileTypeError, nullptr},
        {"f.wav", kAudioFileWAVEType, aacFormat(44100, 2), kAudioFileUnsupportedDataFormatError, nullptr},
        {"g.m4a", kAudioFileM4AType, pcm16(44100, 2), kAudioFileUnsupportedDataFormatError, nullptr},
        {"h.aifc", kAudioFileAIFCType, pcm16(44100, 2), kAudioFileUnsupportedFileTypeError, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = scratch / c.name;
        ExtAudioFileRef file = nullptr;
        ASSERT_EQ(ExtAudioFileCreateWithURL(Foundation::URL::fileURL(path.string()), c.type, &c.format,
                                            nullptr, kAudioFileFlags_EraseFile, &file),
                  c.status);
        if (c.status != noErr) {
            EXPECT_EQ(file, nullptr);
            continue;
        }
        // The client format is what the test's buffers hold, not what the file stores: from the
        // same kind of int16_t samples the write makes big-endian PCM or AAC.
        AudioStreamBasicDescription client = pcm16(c.format.mSampleRate, c.format.mChannelsPerFrame);
        ASSERT_EQ(
            ExtAudioFileSetProperty(file, kExtAudioFileProperty_ClientDataFormat, sizeof client, &client),
            noErr);
        std::vector<int16_t> samples(4410 * client.mChannelsPerFrame);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t(10000 * std::sin(double(i) * 0.05));
        AudioBufferList list;
        list.mNumberBuffers = 1;
        // One buffer holds the interleaved channels, and its size is in bytes: 4410 stereo frames
        // are 8820 samples or 17640 bytes.
        list.mBuffers[0] = {client.mChannelsPerFrame, uint32_t(samples.size() * 2), samples.data()};
        for (int block = 0; block < 10; ++block)
            ASSERT_EQ(ExtAudioFileWrite(file, 4410, &list), noErr);
        ASSERT_EQ(ExtAudioFileDispose(file), noErr);
        EXPECT_EQ(ffprobeValue(path, "stream=codec_name"), c.codec);
        EXPECT_EQ(ffprobeValue(path, "stream=sample_rate"), std::to_string(int(c.format.mSampleRate)));
    }
}

TEST(ExtAudioFile, ReadsInTheClientFormat) {
    TestSupport::ScratchFolder scratch(false);
    const auto path = scratch / "tone.flac";
    ASSERT_EQ(TestSupport::runCommand("sox -r 44100 -c 2 -n -b 16 " + TestSupport::shellQuoted(path) +
                                      " synth 10000s sine 1000 vol 0.5")
                  .status,
              0);
    ExtAudioFileRef file = nullptr;
    ASSERT_EQ(ExtAudioFileOpenURL(Foundation::URL::fileURL(path.string()), &file), noErr);

    // Reading before a client format is set, or asking for a conversion it does not make.
    uint32_t frames = 100;
    std::vector<float> floats(2 * 4096);
    AudioBufferList list;
    list.mNumberBuffers = 1;
    list.mBuffers[0] = {2, uint32_t(floats.size() * 4), floats.data()};
    EXPECT_EQ(ExtAudioFileRead(file, &frames, &list), kExtAudioFileError_InvalidDataFormat);
    // A rate other than the file's is refused, and the refusal does not keep a later format from
    // being set.
    AudioStreamBasicDescription resampled = pcm16(48000, 2);
    EXPECT_EQ(
        ExtAudioFileSetProperty(file, kExtAudioFileProperty_ClientDataFormat, sizeof resampled, &resampled),
        kAudioConverterErr_FormatNotSupported);

    AudioStreamBasicDescription client = pcm16(44100, 2);
    // Turns the 16-bit description into 32-bit float; the byte counts must follow, 2 channels of 4
    // bytes each.
    client.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;
    client.mBitsPerChannel = 32;
    client.mBytesPerFrame = client.mBytesPerPacket = 8;
    ASSERT_EQ(ExtAudioFileSetProperty(file, kExtAudioFileProperty_ClientDataFormat, sizeof client, &client),
              noErr);
    uint32_t total = 0;
    float peak = 0;
    while (true) {
        frames = 16384; // more than the buffer holds: the read is limited to its 4096 frames
        // The read puts the number of bytes it delivered here, so the full size has to be stated
        // again before the next one.
        list.mBuffers[0].mDataByteSize = uint32_t(floats.size() * 4);
        ASSERT_EQ(ExtAudioFileRead(file, &frames, &list), noErr);
        // The end of the file is a successful read of 0 frames. If the reads are full, the 10000
        // frames come as 4096, 4096 and 1808.
        if (frames == 0)
            break;
        EXPECT_LE(frames, 4096u);
        EXPECT_EQ(list.mBuffers[0].mDataByteSize, frames * 8);
        for (uint32_t i = 0; i < frames * 2; ++i)
            peak = std::max(peak, std::fabs(floats[i]));
        total += frames;
    }
    EXPECT_EQ(total, 10000u);
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    EXPECT_EQ(ExtAudioFileDispose(file), noErr);

    EXPECT_EQ(ExtAudioFileOpenURL(Foundation::URL::fileURL((scratch / "missing.wav").string()), &file),
              kAudioFileUnspecifiedError);
}

TEST(AudioFormatInfo, CompletesDescriptionsOfKnownFormats) {
    // The PCM row is the one that states bits: 24 of them in stereo make 2 * 3 = 6 bytes a packet.
    // A 0 for bytes in an accepted row means the packet size varies, as in AAC and MP3. IMA4 packs
    // 64 frames into 34 bytes a channel, hence 68.
    const struct {
        AudioFormatID format;
        uint32_t bits;
        OSStatus status;
        uint32_t framesPerPacket, bytesPerPacket;
    } cases[] = {
        {kAudioFormatLinearPCM, 24, noErr, 1, 6},
        {kAudioFormatMPEG4AAC, 0, noErr, 1024, 0},
        {kAudioFormatMPEGLayer3, 0, noErr, 1152, 0},
        {kAudioFormatULaw, 0, noErr, 1, 2},
        {kAudioFormatAppleIMA4, 0, noErr, 64, 68},
        {kAudioFormatAC3, 0, kAudioFormatUnsupportedDataFormatError, 0, 0},
    };
    for (const auto& c : cases) {
        AudioStreamBasicDescription format;
        format.mSampleRate = 44100;
        format.mFormatID = c.format;
        format.mChannelsPerFrame = 2;
        format.mBitsPerChannel = c.bits;
        uint32_t size = sizeof format;
        // The same structure goes in with the known fields and comes back with the rest filled in.
        ASSERT_EQ(AudioFormatGetProperty(kAudioFormatProperty_FormatInfo, 0, nullptr, &size, &format),
                  c.status)
            << c.format;
        if (c.status != noErr)
            continue;
        EXPECT_EQ(format.mFramesPerPacket, c.framesPerPacket) << c.format;
        EXPECT_EQ(format.mBytesPerPacket, c.bytesPerPacket) << c.format;
    }
}
