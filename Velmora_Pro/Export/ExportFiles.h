#pragma once

#include "AVFoundation/AVAudioFormat.h"
#include "Foundation/URL.h"
#include "OVBasePackage/Export/OVExportConfiguration.h"
#include "Velmora_Pro/Export/ExportTypes.h"

#include <cstdint>
#include <optional>
#include <string>

// Names, places and file settings of an export.
namespace VelmoraPro::ExportFiles {

inline constexpr const char* fallbackBaseName = "VelmoraExport";
inline constexpr const char* nameSuffix = "_Velmora";

// The export's base name: the source file's name without its extension, as it stands (never
// percent-decoded again), reduced to a safe component, with "_Velmora" appended; "VelmoraExport"
// without a source or a usable name.
std::string renderBaseName(const std::optional<Foundation::URL>& source);

// The export settings record of a request, built fresh from its defaults.
OVBasePackage::OVExportConfiguration configuration(const ExportRequest& request);

// "m4a" for M4A, "wav" for WAV and for the float WAV that MP3 is encoded from.
std::string renderExtension(OVBasePackage::OVExportAudioFormat format);
// The render in the temporary folder: base name, a point, the extension.
Foundation::URL renderURL(const std::string& baseName, OVBasePackage::OVExportAudioFormat format);
// The settings the render file is created with.
AVFoundation::AVAudioSettings renderSettings(const OVBasePackage::OVExportConfiguration& configuration);
// The sample depth the render logs: 32 for the MP3 intermediate, else the configuration's.
int64_t loggedBitDepth(const OVBasePackage::OVExportConfiguration& configuration);

// The MP3 encoder's fixed staging name in the temporary folder.
Foundation::URL mp3OutputIntermediate();
// The span a reel or video is cut to, "trimmedOutput.m4a" in the temporary folder; each trim
// replaces the last one.
Foundation::URL trimmedOutput();

// The finished MP3 in Documents, named as the render; nothing when Documents cannot be made.
std::optional<Foundation::URL> mp3Result(const Foundation::URL& render);

} // namespace VelmoraPro::ExportFiles
