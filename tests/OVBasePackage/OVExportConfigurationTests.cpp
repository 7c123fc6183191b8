/*
 * Pins the default export settings and the exact texts of the export enums, in both directions
 * between value and text.
 */
#include "OVBasePackage/Export/OVExportConfiguration.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

using namespace OVBasePackage;

using Foundation::allCases;
using Foundation::fromRawValue;
using Foundation::rawValue;

TEST(OVExportConfiguration, StartsWithTheDefaults) {
    const OVExportConfiguration configuration;
    EXPECT_EQ(configuration.mode, OVExportMode::video);
    EXPECT_EQ(configuration.videoQuality, OVExportVideoQuality::original);
    EXPECT_EQ(configuration.videoFormat, OVExportVideoFormat::mp4);
    EXPECT_EQ(configuration.audioFormat, OVExportAudioFormat::m4a);
    EXPECT_EQ(configuration.audioSampleRate, 44100);
    EXPECT_EQ(configuration.audioBitDepth, 16);
    EXPECT_EQ(configuration.audioChannels, 2);
    EXPECT_FALSE(configuration.duck3DB);
    // The fade durations default to 1 while the four fade switches are off.
    EXPECT_EQ(configuration.fadeInDuration, 1.0f);
    EXPECT_EQ(configuration.fadeOutDuration, 1.0f);
    EXPECT_FALSE(configuration.fadeInVideo || configuration.fadeOutVideo || configuration.fadeInAudio ||
                 configuration.fadeOutAudio);
}

namespace {

// Collects the texts in the order of allCases and checks on the way that each one parses back to
// its value. The caller compares the whole list, so a case added, removed or moved fails the test
// as well as a changed text.
template <typename Enum> std::vector<std::string> rawValuesOf() {
    std::vector<std::string> texts;
    for (Enum each : allCases<Enum>()) {
        texts.emplace_back(rawValue(each));
        EXPECT_EQ(fromRawValue<Enum>(rawValue(each)), each) << texts.back();
    }
    return texts;
}

template <typename Enum> void expectNoValueFor(const std::vector<std::string>& texts) {
    for (const auto& text : texts) {
        EXPECT_FALSE(fromRawValue<Enum>(text)) << '"' << text << '"';
    }
}

} // namespace

// These texts are stored by the export screens: they must never change.
TEST(OVExportConfiguration, RawValuesRoundTripExactly) {
    EXPECT_EQ(rawValuesOf<OVExportMode>(), std::vector<std::string>({"video", "audio"}));
    EXPECT_EQ(rawValuesOf<OVExportVideoQuality>(), std::vector<std::string>({"original", "compressed"}));
    EXPECT_EQ(rawValuesOf<OVExportVideoFormat>(), std::vector<std::string>({"mp4", "mov"}));
    EXPECT_EQ(rawValuesOf<OVExportAudioFormat>(), std::vector<std::string>({"wav", "m4a", "mp3"}));
    EXPECT_EQ(rawValuesOf<ExportType>(),
              std::vector<std::string>({"videoCompressed", "videoOriginal", "videoInstagram", "audio"}));
}

TEST(OVExportConfiguration, TextsThatAreNoRawValueGiveNothing) {
    // Near misses in case, spacing and line ending are refused, and so is videoOriginal, which is
    // a text of ExportType and not of OVExportMode.
    expectNoValueFor<OVExportMode>({"Video", "AUDIO", "", " audio", "audio\n", "videoOriginal"});
    expectNoValueFor<OVExportAudioFormat>({"MP3", "Wav", "aac", "m4a "});
    expectNoValueFor<OVExportVideoFormat>({"MP4", "m4v"});
    expectNoValueFor<OVExportVideoQuality>({"Original", "compress"});
    // Here video is refused although OVExportMode has it.
    expectNoValueFor<ExportType>({"video", "videocompressed", "Audio"});
}

TEST(OVExportConfiguration, PackageExportTypeIsItsOwnType) {
    // The two enums share the text audio, so the text alone does not tell which one was stored;
    // the compile-time check keeps an ExportType from being passed as an OVExportMode.
    static_assert(!std::is_convertible_v<ExportType, OVExportMode>);
    EXPECT_EQ(rawValue(ExportType::audio), rawValue(OVExportMode::audio));
    EXPECT_EQ(fromRawValue<ExportType>("audio"), ExportType::audio);
}
