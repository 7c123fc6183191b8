/*
 * Plain functions of durations and slider values that share no state, so a span's length, place
 * and fade can be worked out in any order.
 */
#include "Velmora_Pro/ReelExport/ReelSpan.h"

#include "Foundation/Log.h"

#include <algorithm>
#include <cmath>

namespace VelmoraPro::ReelSpan {

namespace {
constexpr double defaultDuration = 15.0;
constexpr double shortestSpan = 5.0;
constexpr double fadeSeconds = 1.0;
} // namespace

double initialDuration(double fileDuration, bool wholeFile) {
    double duration = wholeFile ? fileDuration : defaultDuration;
    // A 12 s file is under the 15 s default and gets 6 s, which leaves the position slider room to
    // move. With wholeFile both sides are equal, so nothing is halved.
    if (fileDuration < duration)
        duration = fileDuration * 0.5;
    return duration;
}

DurationLimits durationLimits(double fileDuration) {
    const double third = fileDuration / 3;
    return {third < shortestSpan ? third : shortestSpan, fileDuration};
}

double start(double fileDuration, double spanDuration, double fraction) {
    // The fraction covers the free room, not the file: for 60 s, a 15 s span and 0.5 the start is
    // 22.5 s, and at 1 the span ends with the file.
    return (fileDuration - spanDuration) * fraction;
}

float previewVolume(double position, double spanDuration, bool fadeIn, bool fadeOut) {
    double volume = 1.0;
    if (position < fadeSeconds && fadeIn)
        volume = position;
    else if (fadeOut && position > spanDuration - fadeSeconds)
        volume = spanDuration - position;
    // Past the span's end (a span shortened under the play position) the fall would go below 0,
    // which would turn the sound upside down and louder.
    return float(std::clamp(volume, 0.0, 1.0));
}

std::string formatReelTime(float seconds, bool withHours) {
    float x = seconds;
    const float h = std::floor(x / 3600);
    if (withHours)
        x -= h * 3600;
    const float m = std::floor(x / 60);
    const float s = std::floor(x - m * 60);
    return withHours ? Foundation::stringWithFormat("%02.0f:%02.0f:%02.0f", double(h), double(m), double(s))
                     : Foundation::stringWithFormat("%02.0f:%02.0f", double(m), double(s));
}

} // namespace VelmoraPro::ReelSpan
