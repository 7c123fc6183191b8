/*
 * Makes small sound files with sox and ffmpeg, changes a few bytes or cuts the end off, and checks
 * that AVAudioFile refuses the result on opening it. Each table row pairs an encoding command with
 * a function that damages the bytes in memory; find locates a field by a tag near it and the put
 * functions overwrite it. The undamaged file is read whole first, which shows that a refusal comes
 * from the damage. One more test reads a FLAC stream whose header states no length.
 */
#include "AVFoundation/AVAudioFile.h"

#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

using namespace AVFoundation;
using TestSupport::runCommand;
using TestSupport::shellQuoted;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are handed to the
    // file before the function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Where the `occurrence`-th (from 0) `tag` starts in the file; the size of the file when it is not there.
size_t find(const Bytes& bytes, std::string_view tag, int occurrence = 0) {
    auto at = bytes.begin();
    for (int i = 0; i <= occurrence; ++i) {
        // Steps past the start of the last match, or the search would find the same one again.
        if (i > 0)
            ++at;
        // The tag's characters are cast because char may be signed: a tag byte 0x80 would then
        // compare as -128 and not equal 128.
        at = std::search(at, bytes.end(), tag.begin(), tag.end(),
                         [](uint8_t byte, char c) { return byte == uint8_t(c); });
        if (at == bytes.end())
            return bytes.size();
    }
    return size_t(at - bytes.begin());
}

// Writes the low `width` bytes, last one first. at() throws past the end, so a field offset added
// to the size that find returns for a missing tag fails the test.
void putBigEndian(Bytes& bytes, size_t at, uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        bytes.at(at + size_t(i)) = uint8_t(value);
}
void putLittleEndian(Bytes& bytes, size_t at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i, value >>= 8)
        bytes.at(at + size_t(i)) = uint8_t(value);
}

// Half a second of a quiet sine, 16-bit mono at 8 kHz, in each kind of file the readers serve.
// $OUT is the file to make, $WAV a WAV of the sine beside it.
constexpr const char* kMakeSine = "sox -n -r 8000 -c 1 -b 16 $WAV synth 0.5 sine 440 vol 0.5";

struct DamageCase {
    const char* name;
    const char* extension;
    // The ALAC file that gets cut is made with faststart, which puts the index first, so that the
    // cut takes samples off the end and not the index.
    const char* encode; // turns $WAV into $OUT
    void (*damage)(Bytes&);
};

// Offsets count from the tag. In WAV, "fmt " takes 4 bytes, the chunk size 4 and the format code
// 2, so the channel count is at +10 and the rate at +12; Wave64 has a 16-byte chunk id and an
// 8-byte size, hence +26. In MP4 a box's size stands before its tag, hence -4 for moov, and 4
// bytes of version and flags precede the count in stco, hence +8. The descriptor's length uses 7
// bits a byte: 83 FF FF 7F means 8388607 bytes.
const DamageCase kDamageCases[] = {
    {"wavWithChannelsNoFileHas", "wav", "cp $WAV $OUT",
     [](Bytes& b) { putLittleEndian(b, find(b, "fmt ") + 10, 255, 2); }},
    {"wavWithARateNoFileHas", "wav", "cp $WAV $OUT",
     [](Bytes& b) { putLittleEndian(b, find(b, "fmt ") + 12, 0x7FFFFFFF, 4); }},
    {"wave64WithChannelsNoFileHas", "w64", "sox $WAV -t w64 $OUT",
     [](Bytes& b) { putLittleEndian(b, find(b, "fmt ") + 26, 252, 2); }},
    {"aiffWithMoreCommentsThanItsChunkHolds", "aiff", "sox $WAV $OUT",
     [](Bytes& b) { putBigEndian(b, find(b, "COMT") + 8, 0xFF01, 2); }},
    {"cafWithDataPastTheEnd", "caf", "sox $WAV $OUT",
     [](Bytes& b) { putBigEndian(b, find(b, "data") + 4, uint64_t(1) << 40, 8); }},
    {"flacDeclaringFourBillionFrames", "flac", "sox $WAV $OUT",
     [](Bytes& b) { putBigEndian(b, find(b, "fLaC") + 22, 0xFFFFFFF0, 4); }},
    {"mp3WithATagPastTheEnd", "mp3", "ffmpeg -v error -i $WAV -ar 44100 -c:a libmp3lame $OUT",
     [](Bytes& b) { putBigEndian(b, 6, 0x7F7F7F7F, 4); }},
    {"alacWithAHugeChunkTable", "m4a", "ffmpeg -v error -i $WAV -c:a alac $OUT",
     [](Bytes& b) { putBigEndian(b, find(b, "stco") + 8, 0x0F000001, 4); }},
    {"alacWithHugePackets", "m4a", "ffmpeg -v error -i $WAV -c:a alac $OUT",
     [](Bytes& b) { putBigEndian(b, find(b, "alac", 1) + 8, 0x00800000, 4); }},
    {"alacCutInItsSamples", "m4a", "ffmpeg -v error -i $WAV -c:a alac -movflags +faststart $OUT",
     [](Bytes& b) { b.resize(b.size() * 3 / 5); }},
    {"alacWithAMovieBoxPastTheEnd", "m4a", "ffmpeg -v error -i $WAV -c:a alac $OUT",
     [](Bytes& b) { putBigEndian(b, find(b, "moov") - 4, b.size(), 4); }},
    {"aacWithMoreSampleSizesThanItsBoxHolds", "m4a", "ffmpeg -v error -i $WAV -c:a aac $OUT",
     [](Bytes& b) { putBigEndian(b, find(b, "stsz") + 12, 0x3FFFFFFF, 4); }},
    {"aacWithADescriptorPastItsBox", "m4a", "ffmpeg -v error -i $WAV -c:a aac $OUT",
     [](Bytes& b) { putBigEndian(b, find(b, std::string_view("\x05\x80\x80\x80", 4)) + 1, 0x83FFFF7F, 4); }},
};

class DamagedFiles : public testing::TestWithParam<DamageCase> {};

// Replaces each marker until none is left. The paths must not contain a marker themselves, or the
// search would find it again.
std::string substituted(std::string command, const std::filesystem::path& wav,
                        const std::filesystem::path& out) {
    for (size_t at; (at = command.find("$WAV")) != std::string::npos;)
        command.replace(at, 4, shellQuoted(wav));
    for (size_t at; (at = command.find("$OUT")) != std::string::npos;)
        command.replace(at, 4, shellQuoted(out));
    return command;
}

} // namespace

// A file whose header declares what no real file has, or sizes its bytes cannot hold, is refused
// as damaged when it is opened, before a decoder is set up from it; the same file undamaged opens.
TEST_P(DamagedFiles, AreRefusedWhenOpened) {
    TestSupport::ScratchFolder scratch(false);
    const auto wav = scratch / "sine.wav";
    const auto good = scratch / (std::string("good.") + GetParam().extension);
    const auto damaged = scratch / (std::string("damaged.") + GetParam().extension);
    ASSERT_EQ(runCommand(substituted(kMakeSine, wav, good)).status, 0);
    ASSERT_EQ(runCommand(substituted(GetParam().encode, wav, good)).status, 0);
    AVError error;
    ASSERT_TRUE(readWholeFile(Foundation::URL::fileURL(good.string()), &error)) << error.message;

    Bytes bytes = readBytes(good);
    GetParam().damage(bytes);
    writeBytes(damaged, bytes);
    error = {};
    // Opening alone must fail; the test asks for no frames from the damaged file.
    EXPECT_FALSE(AVAudioFile::forReading(Foundation::URL::fileURL(damaged.string()), &error));
    EXPECT_EQ(error.code, AVAudioFileErrorDamaged) << error.message;
    EXPECT_NE(error.message.find("damaged"), std::string::npos) << error.message;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFiles, testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// FLAC written to a pipe cannot go back to state its length; its frames are counted instead.
TEST(AudioFileReading, FLACThatStatesNoLengthIsCounted) {
    TestSupport::ScratchFolder scratch(false);
    const auto wav = scratch / "sine.wav";
    const auto flac = scratch / "streamed.flac";
    ASSERT_EQ(runCommand(substituted(kMakeSine, wav, flac)).status, 0);
    ASSERT_EQ(
        runCommand("ffmpeg -v error -i " + shellQuoted(wav) + " -f flac - > " + shellQuoted(flac)).status, 0);
    AVError error;
    auto buffer = readWholeFile(Foundation::URL::fileURL(flac.string()), &error);
    ASSERT_TRUE(buffer) << error.message;
    // Half a second at 8000 Hz is 4000 frames.
    EXPECT_EQ(buffer->frameLength(), 4000u);
    EXPECT_EQ(buffer->format(), AVAudioFormat::standard(8000, 1));
}
