#pragma once

#include <string>

// The arithmetic of the reel screen's span: its length and limits for a file of a given duration,
// where it starts, the preview's fade volume and the time texts.
namespace VelmoraPro::ReelSpan {

// A span of at most 15 s, or half the file when the file is shorter; the whole file for a video.
double initialDuration(double fileDuration, bool wholeFile);

// The length slider runs from 5 s (a third of the file when that is less) to the whole file.
struct DurationLimits {
    double minimum, maximum;
};
DurationLimits durationLimits(double fileDuration);

// Where a span of `spanDuration` starts when the position slider reads `fraction` (0 … 1).
double start(double fileDuration, double spanDuration, double fraction);

// The output volume at `position` seconds into the span: rising over the first second with the
// fade-in, falling over the last with the fade-out, else 1; always within 0 … 1.
float previewVolume(double position, double spanDuration, bool fadeIn, bool fadeOut);

// "mm:ss" (minutes not limited to 59) or "hh:mm:ss", from whole seconds rounded down.
std::string formatReelTime(float seconds, bool withHours);

} // namespace VelmoraPro::ReelSpan
