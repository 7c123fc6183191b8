#pragma once

#include "UIKit/Drawing/UIImage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace VelmoraPro {

// What the user exports. The raw values are fixed; the shared package has its own, unrelated
// export kinds.
enum class ExportType { wav = 0, mp3 = 1, m4a = 2, reel = 3, video = 4 };
enum class Mp3Type { podcast = 0, standard = 1, highres = 2 };
enum class WAVType { standard = 0, highres = 1 };

// kbit/s, indexed by Mp3Type.
inline constexpr std::array<int32_t, 3> mp3BitRates{96, 128, 320};
inline int32_t bitRate(Mp3Type type) {
    return mp3BitRates[size_t(type)];
}

// The localised title of the export sheet's action for `type`.
std::string menuTitle(ExportType type);

// What the reel and video screen asks of a video export; the audio formats take it empty.
struct VideoExportOptions {
    bool fadeIn = false;
    bool fadeOut = false;
    double startTime = 0;
    double duration = 0;
    std::optional<UIKit::UIImage> image;
};

// One export's choices, travelling by value from the menu to the render and its completion.
struct ExportRequest {
    ExportType type = ExportType::m4a;
    int sampleRate = 44100;
    Mp3Type mp3Type = Mp3Type::standard;
    WAVType wavType = WAVType::standard;
    int channels = 2;
    VideoExportOptions options;
};

} // namespace VelmoraPro
