#include "AVFoundation/AVMetadataItem.h"

#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>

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
    const auto tags = commonMetadataOfFile(Foundation::URL::fileURL(hostile.string()));
    const auto title = stringValueForCommonKey(tags, AVMetadataCommonKeyTitle);
    EXPECT_LE(title.size(), 512u);
    EXPECT_EQ(title.rfind("First line second line ", 0), 0u) << title;
    EXPECT_EQ(title.find_first_of("\n\t"), std::string::npos);
    EXPECT_EQ(title.back(), 'x') << "cut before the letter the limit would split";
    EXPECT_EQ(stringValueForCommonKey(tags, AVMetadataCommonKeyArtist), "");

    // What is no audio file, or no file, has no tags.
    const auto text = scratch / "notes.mp3";
    std::ofstream(text) << "title=Not a song";
    for (const auto& path : {text, scratch / "missing.mp3", scratch.path()})
        EXPECT_TRUE(commonMetadataOfFile(Foundation::URL::fileURL(path.string())).empty()) << path;
}

} // namespace
