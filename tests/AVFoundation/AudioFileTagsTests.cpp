/*
 * Checks the title and artist that commonMetadataOfFile finds in audio files, read back through
 * stringValueForCommonKey, and the empty results it gives for files without usable tags. The first
 * two tests let ffmpeg write the tags. The later ones build ID3v2 bytes by hand: an encoded text
 * body goes into a frame, frames go into a tag, and mp3With puts the tags ahead of real MP3 audio.
 * Each test works in its own scratch folder, and ffmpeg must be installed for the audio itself.
 */
#include "AVFoundation/AVMetadataItem.h"

#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace AVFoundation;
using TestSupport::runCommand;
using TestSupport::shellQuoted;

namespace {

struct TaggedKind {
    const char* extension;
    const char* options; // ffmpeg's output options for the kind
};

// Every kind the readers serve keeps its tags its own way: ID3v2 frames, MP4 atoms, Vorbis
// comments, RIFF INFO and AIFF NAME chunks.
TEST(AudioFileTags, TitleAndArtistAreReadFromEveryKindThatCarriesThem) {
    TestSupport::ScratchFolder scratch;
    for (const auto& kind :
         {TaggedKind{"mp3", "-c:a libmp3lame"}, TaggedKind{"m4a", "-c:a aac"}, TaggedKind{"flac", ""},
          TaggedKind{"ogg", "-c:a libvorbis"}, TaggedKind{"wav", ""}}) {
        SCOPED_TRACE(kind.extension);
        const auto file = scratch / (std::string("tagged.") + kind.extension);
        // The kind's options stand after the input, so ffmpeg applies them to the output; an empty
        // string leaves the codec to the file's extension.
        ASSERT_EQ(runCommand("ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=0.3 " +
                             std::string(kind.options) +
                             " -metadata title='Blue in Grün' -metadata artist='The Quiet Ones' " +
                             shellQuoted(file))
                      .status,
                  0);
        const auto tags = commonMetadataOfFile(Foundation::URL::fileURL(file.string()));
        EXPECT_EQ(stringValueForCommonKey(tags, AVMetadataCommonKeyTitle), "Blue in Grün");
        EXPECT_EQ(stringValueForCommonKey(tags, AVMetadataCommonKeyArtist), "The Quiet Ones");
    }
}

TEST(AudioFileTags, AnUntaggedFileHasNoneAndHostileTagsBecomeOneShortLine) {
    TestSupport::ScratchFolder scratch;
    const auto plain = scratch / "plain.mp3";
    ASSERT_EQ(
        runCommand("ffmpeg -v error -y -f lavfi -i sine=duration=0.3 -c:a libmp3lame " + shellQuoted(plain))
            .status,
        0);
    EXPECT_TRUE(commonMetadataOfFile(Foundation::URL::fileURL(plain.string())).empty());

    // A title of lines and of far more than a title's length, ending in a two-byte letter that the
    // cut would split; an artist of nothing but blanks.
    const std::string longTitle = "First line\nsecond line\t" + std::string(488, 'x') + "é and more";
    const auto hostile = scratch / "hostile.m4a";
    ASSERT_EQ(runCommand("ffmpeg -v error -y -f lavfi -i sine=duration=0.3 -c:a aac -metadata title=" +
                         shellQuoted(longTitle) + " -metadata artist='   ' " + shellQuoted(hostile))
                  .status,
              0);
    // The title has 23 bytes up to and including the tab, then 488 of x, which makes 511. The
    // two-byte é fills bytes 512 and 513, so a plain cut at 512 would leave half of it, and the
    // whole letter has to go.
    const auto tags = commonMetadataOfFile(Foundation::URL::fileURL(hostile.string()));
    const auto title = stringValueForCommonKey(tags, AVMetadataCommonKeyTitle);
    EXPECT_LE(title.size(), 512u);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // line break and the tab must each have become a space.
    EXPECT_EQ(title.rfind("First line second line ", 0), 0u) << title;
    EXPECT_EQ(title.find_first_of("\n\t"), std::string::npos);
    EXPECT_EQ(title.back(), 'x') << "cut before the letter the limit would split";
    EXPECT_EQ(stringValueForCommonKey(tags, AVMetadataCommonKeyArtist), "");

    // What is no audio file, or no file, has no tags.
    const auto text = scratch / "notes.mp3";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loop reads it.
    std::ofstream(text) << "title=Not a song";
    for (const auto& path : {text, scratch / "missing.mp3", scratch.path()})
        EXPECT_TRUE(commonMetadataOfFile(Foundation::URL::fileURL(path.string())).empty()) << path;
}

// ID3v2 tags as taggers write them, ahead of the audio of `plainMp3`.
std::string syncsafe(uint32_t value) {
    // Seven bits go in each byte, highest first, with the top bit clear: 300 is 2 * 128 + 44 and
    // gives 0, 0, 2, 44. Only 28 bits fit, so the value must stay below 2^28.
    return {char(value >> 21 & 0x7F), char(value >> 14 & 0x7F), char(value >> 7 & 0x7F), char(value & 0x7F)};
}
// The lowest `width` bytes, highest first: 300 in a width of 3 gives 0, 1, 44.
std::string bigEndian(uint32_t value, int width) {
    std::string bytes;
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        bytes += char(value >> shift & 0xFF);
    return bytes;
}
// The size counts the body alone, not the header. Version 2.2 takes a three-letter id, a
// three-byte size and no flags; later versions take four letters, four size bytes and two flag
// bytes, here zero. Only 2.4 has a syncsafe size, which differs from the plain one once a body
// reaches 128 bytes.
std::string frame(int major, const std::string& id, const std::string& body) {
    if (major == 2)
        return id + bigEndian(uint32_t(body.size()), 3) + body;
    return id + (major == 4 ? syncsafe(uint32_t(body.size())) : bigEndian(uint32_t(body.size()), 4)) +
           std::string(2, '\0') + body;
}
// The size is syncsafe in every version and leaves out this ten-byte header.
std::string tag(int major, const std::string& frames) {
    return "ID3" + std::string{char(major), 0, 0} + syncsafe(uint32_t(frames.size())) + frames;
}

// The audio is encoded once per scratch folder and reused, with ffmpeg's own tags turned off so
// that the file holds only those in `tags`. A second call with the same name overwrites the
// earlier file.
std::filesystem::path mp3With(const TestSupport::ScratchFolder& scratch, const std::string& name,
                              const std::string& tags) {
    const auto plain = scratch / "plain.mp3";
    if (!std::filesystem::exists(plain)) {
        EXPECT_EQ(
            runCommand("ffmpeg -v error -y -f lavfi -i sine=duration=0.2 -c:a libmp3lame -id3v2_version 0 "
                       "-write_id3v1 0 -map_metadata -1 " +
                       shellQuoted(plain))
                .status,
            0);
    }
    std::ifstream audio(plain, std::ios::binary);
    const std::string audioBytes{std::istreambuf_iterator<char>(audio), std::istreambuf_iterator<char>()};
    const auto file = scratch / name;
    std::ofstream(file, std::ios::binary) << tags << audioBytes;
    return file;
}

// The body of a text frame in UTF-8.
std::string utf8(const std::string& text) {
    // The leading byte 3 is ID3v2's mark for UTF-8 text.
    return "\x03" + text;
}

// Each body is a numbered description, a zero byte and the value "v". The zero is built as a
// one-character string because a "\0" literal would append nothing.
std::string manyFrames(int major, size_t count) {
    std::string frames;
    for (size_t i = 0; i < count; ++i)
        frames += frame(major, "TXXX", utf8("k") + std::to_string(i) + std::string(1, '\0') + "v");
    return frames;
}

} // namespace

TEST(AudioFileTags, ID3TagsOfEveryVersionAndEncodingAreRead) {
    TestSupport::ScratchFolder scratch;
    // Explicit lengths keep the zero bytes, at which a plain literal would end. Encoding 1 is
    // followed by a byte order mark, here little-endian; encoding 2 is big-endian without one.
    const std::string utf16le = std::string("\x01\xFF\xFE", 3) + std::string("G\0r\0\xFC\0n\0", 8);
    const std::string utf16be = std::string("\x02", 1) + std::string("\0G\0r\0\xFC\0n", 8);
    const std::string pair = std::string("\x01\xFF\xFE", 3) + std::string("\x3C\xD8\xB5\xDF", 4); // U+1F3B5
    struct Case {
        const char* label;
        std::string tags;
        const char* title;
        const char* artist;
    };
    // Beyond the encodings, these cover a closing zero byte that must not reach the artist, an
    // artist frame ahead of the title, and two tags in a row: the earlier title wins, yet the
    // second tag still supplies the missing artist.
    const std::vector<Case> cases = {
        {"2.2, Latin-1",
         tag(2,
             frame(2, "TT2", std::string("\x00Gr\xFCn", 5)) + frame(2, "TP1", std::string("\x00Ones\0", 6))),
         "Grün", "Ones"},
        {"2.3, UTF-16 with its mark", tag(3, frame(3, "TIT2", utf16le) + frame(3, "TPE1", pair)), "Grün",
         "\U0001F3B5"},
        {"2.4, UTF-16 big-endian and UTF-8",
         tag(4, frame(4, "TPE1", utf8("Gr\xC3\xBCn")) + frame(4, "TIT2", utf16be)), "Grün", "Grün"},
        {"the first of two tags",
         tag(3, frame(3, "TIT2", utf8("First"))) +
             tag(4, frame(4, "TIT2", utf8("Second")) + frame(4, "TPE1", utf8("B"))),
         "First", "B"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.label);
        const auto tags = commonMetadataOfFile(
            Foundation::URL::fileURL(mp3With(scratch, "tagged.mp3", item.tags).string()));
        EXPECT_EQ(stringValueForCommonKey(tags, AVMetadataCommonKeyTitle), item.title);
        EXPECT_EQ(stringValueForCommonKey(tags, AVMetadataCommonKeyArtist), item.artist);
    }
}

TEST(AudioFileTags, ReadingStopsAtTheTitleAndArtistAndWithinABoundedPartOfTheFile) {
    TestSupport::ScratchFolder scratch;
    // 200,000 frames after the title and artist are never looked at.
    const auto first = mp3With(
        scratch, "first.mp3",
        tag(3, frame(3, "TIT2", utf8("Up Front")) + frame(3, "TPE1", utf8("Early")) + manyFrames(3, 200000)));
    // The filler comes to about 3.9 MB, well within what the tag's 28-bit size can state.
    auto tags = commonMetadataOfFile(Foundation::URL::fileURL(first.string()));
    EXPECT_EQ(stringValueForCommonKey(tags, AVMetadataCommonKeyTitle), "Up Front");
    EXPECT_EQ(stringValueForCommonKey(tags, AVMetadataCommonKeyArtist), "Early");

    // A title behind more frames than any tagger writes is not looked for.
    const auto buried =
        mp3With(scratch, "buried.mp3",
                tag(4, manyFrames(4, maximumID3FramesRead) + frame(4, "TIT2", utf8("Buried"))));
    // The filler alone uses up the whole allowance, so the title is the first frame past it.
    EXPECT_EQ(stringValueForCommonKey(commonMetadataOfFile(Foundation::URL::fileURL(buried.string())),
                                      AVMetadataCommonKeyTitle),
              "");

    // A gigabyte of zeros that only its name calls FLAC is refused at its first bytes.
    const auto zeros = scratch / "x.flac";
    // Creates the empty file that resize_file needs, since it cannot make one; the added length
    // reads as zeros.
    std::ofstream{zeros};
    std::filesystem::resize_file(zeros, std::uintmax_t(1) << 30);
    EXPECT_TRUE(commonMetadataOfFile(Foundation::URL::fileURL(zeros.string())).empty());
}
