#pragma once

extern "C" {
#include <libavutil/error.h>
}

#include <string>

namespace AVFoundation {

// FFmpeg's words for a negative status.
inline std::string describeFFmpegStatus(int status) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, text, sizeof text);
    return text;
}

} // namespace AVFoundation
