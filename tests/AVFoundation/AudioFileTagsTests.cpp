#include "AVFoundation/AVAsset.h"
#include "AVFoundation/AVAudioFile.h"

#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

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
        const auto asset = AVURLAsset::URLAssetWithURL(Foundation::URL::fileURL(file.string()));
        ASSERT_TRUE(asset->isReadable());
        EXPECT_EQ(stringValueForCommonKey(asset->commonMetadata(), AVMetadataCommonKeyTitle), "Blue in Grün");
        EXPECT_EQ(stringValueForCommonKey(asset->commonMetadata(), AVMetadataCommonKeyArtist),
                  "The Quiet Ones");
    }
}

TEST(AudioFileTags, AnUntaggedFileHasNoneAndHostileTagsBecomeOneShortLine) {
    TestSupport::ScratchFolder scratch;
    const auto plain = scratch / "plain.mp3";
    ASSERT_EQ(
        runCommand("ffmpeg -v error -y -f lavfi -i sine=duration=0.3 -c:a libmp3lame " + shellQuoted(plain))
            .status,
        0);
    EXPECT_TRUE(AVAudioFile::forReading(Foundation::URL::fileURL(plain.string()))->commonMetadata().empty());

    // A title of lines and of far more than a title's length, ending in a two-byte letter that the
    // cut would split; an artist of nothing but blanks.
    const std::string longTitle = "First line\nsecond line\t" + std::string(488, 'x') + "é and more";
    const auto hostile = scratch / "hostile.m4a";
    ASSERT_EQ(runCommand("ffmpeg -v error -y -f lavfi -i sine=duration=0.3 -c:a aac -metadata title=" +
                         shellQuoted(longTitle) + " -metadata artist='   ' " + shellQuoted(hostile))
                  .status,
              0);
    const auto file = AVAudioFile::forReading(Foundation::URL::fileURL(hostile.string()));
    ASSERT_TRUE(file);
    const auto title = stringValueForCommonKey(file->commonMetadata(), AVMetadataCommonKeyTitle);
    EXPECT_LE(title.size(), 512u);
    EXPECT_EQ(title.rfind("First line second line ", 0), 0u) << title;
    EXPECT_EQ(title.find_first_of("\n\t"), std::string::npos);
    EXPECT_EQ(title.back(), 'x') << "cut before the letter the limit would split";
    EXPECT_EQ(stringValueForCommonKey(file->commonMetadata(), AVMetadataCommonKeyArtist), "");
}

} // namespace
