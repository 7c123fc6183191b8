/*
 * Splits a number of seconds into floored hours, minutes and seconds and prints them zero-padded.
 */
#include "Velmora_Pro/MainScreen/PlaybackTime.h"

#include "Foundation/Log.h"

#include <cmath>

namespace VelmoraPro {

std::string playbackTimeText(float seconds, bool showHours) {
    using Foundation::stringWithFormat;
    const float h = std::floor(seconds / 3600);
    const float m = std::floor((seconds - 3600 * h) / 60);
    // 3725.9 gives 1, 2 and 5: "01:02:05", or "02:05" without hours.
    const float s = std::floor(seconds - 3600 * h - 60 * m);
    return showHours ? stringWithFormat("%02.0f:%02.0f:%02.0f", double(h), double(m), double(s))
                     : stringWithFormat("%02.0f:%02.0f", double(m), double(s));
}

} // namespace VelmoraPro
