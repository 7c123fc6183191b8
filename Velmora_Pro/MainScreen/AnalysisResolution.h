#pragma once

#include <cstdint>

namespace VelmoraPro {

// How finely the automatic gain looks at a file: one waveform point per 4 frames, except that a
// long file is read as about 529200 points so the analysis cost stops growing with its length.
inline constexpr int64_t analysisPointBudget = 529200;
inline constexpr int64_t analysisLongFileFrames = 2116804;
inline constexpr int64_t analysisShortFileFactor = 4;
// Points of the drawn waveform.
inline constexpr uint32_t displayWaveformPoints = 1024;

constexpr int64_t analysisFramesPerPoint(int64_t totalFrames) {
    return totalFrames >= analysisLongFileFrames ? totalFrames / analysisPointBudget
                                                 : analysisShortFileFactor;
}

constexpr int64_t analysisPointCount(int64_t totalFrames) {
    return totalFrames / analysisFramesPerPoint(totalFrames);
}

} // namespace VelmoraPro
