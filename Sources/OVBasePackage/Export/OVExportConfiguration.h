#pragma once

#include "Foundation/RawValueTable.h"

#include <cstdint>

namespace OVBasePackage {

// What an export writes. The raw values are stored by the export screens and must never change.

enum class OVExportMode { video, audio };
enum class OVExportVideoQuality { original, compressed };
enum class OVExportVideoFormat { mp4, mov };
enum class OVExportAudioFormat { wav, m4a, mp3 };

// The package's own export kinds; nothing converts between these and an application's choices.
enum class ExportType { videoCompressed, videoOriginal, videoInstagram, audio };

// One entry per row of the export action sheet, in the sheet's order.
enum class OVExportPresets { quick, original, compressed, duck3db, extractAudio, advanced };

inline constexpr Foundation::RawValueTable<OVExportMode, 2> OVExportModeRawValues{{{
    {OVExportMode::video, "video"},
    {OVExportMode::audio, "audio"},
}}};
inline constexpr Foundation::RawValueTable<OVExportVideoQuality, 2> OVExportVideoQualityRawValues{{{
    {OVExportVideoQuality::original, "original"},
    {OVExportVideoQuality::compressed, "compressed"},
}}};
inline constexpr Foundation::RawValueTable<OVExportVideoFormat, 2> OVExportVideoFormatRawValues{{{
    {OVExportVideoFormat::mp4, "mp4"},
    {OVExportVideoFormat::mov, "mov"},
}}};
inline constexpr Foundation::RawValueTable<OVExportAudioFormat, 3> OVExportAudioFormatRawValues{{{
    {OVExportAudioFormat::wav, "wav"},
    {OVExportAudioFormat::m4a, "m4a"},
    {OVExportAudioFormat::mp3, "mp3"},
}}};
inline constexpr Foundation::RawValueTable<ExportType, 4> ExportTypeRawValues{{{
    {ExportType::videoCompressed, "videoCompressed"},
    {ExportType::videoOriginal, "videoOriginal"},
    {ExportType::videoInstagram, "videoInstagram"},
    {ExportType::audio, "audio"},
}}};

constexpr const auto& rawValueTable(OVExportMode) {
    return OVExportModeRawValues;
}
constexpr const auto& rawValueTable(OVExportVideoQuality) {
    return OVExportVideoQualityRawValues;
}
constexpr const auto& rawValueTable(OVExportVideoFormat) {
    return OVExportVideoFormatRawValues;
}
constexpr const auto& rawValueTable(OVExportAudioFormat) {
    return OVExportAudioFormatRawValues;
}
constexpr const auto& rawValueTable(ExportType) {
    return ExportTypeRawValues;
}

static_assert(OVExportModeRawValues.isOneToOne() && OVExportVideoQualityRawValues.isOneToOne() &&
              OVExportVideoFormatRawValues.isOneToOne() && OVExportAudioFormatRawValues.isOneToOne() &&
              ExportTypeRawValues.isOneToOne());

// The settings of one export, shared by reference between the screen that fills it and the render
// that reads it. Every combination of fields may be stored; each reader uses the fields it needs.
class OVExportConfiguration {
public:
    OVExportMode mode = OVExportMode::video;
    OVExportVideoQuality videoQuality = OVExportVideoQuality::original;
    OVExportVideoFormat videoFormat = OVExportVideoFormat::mp4;
    OVExportAudioFormat audioFormat = OVExportAudioFormat::m4a;
    std::int64_t audioSampleRate = 44100;
    std::int64_t audioBitDepth = 16; // of a WAV export
    std::int64_t audioChannels = 2;
    bool duck3DB = false;         // the render lowers both pre-gain channels to 0.81
    float fadeInDuration = 1.0f;  // seconds
    float fadeOutDuration = 1.0f; // seconds
    bool fadeInVideo = false;
    bool fadeOutVideo = false;
    bool fadeInAudio = false;
    bool fadeOutAudio = false;
};

} // namespace OVBasePackage
