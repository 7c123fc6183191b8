#pragma once

#include "WaveformKit/WaveformData.h"

#include <cstdint>
#include <functional>

namespace AVFoundation { class AVAudioFile; }

namespace WaveformKit {

// How many frames of `totalFrames` fall before point `index` of `pointCount` (the frames of point
// i are [framesBefore(i), framesBefore(i + 1)), so the points split the file evenly).
int64_t framesBefore(uint32_t index, uint32_t pointCount, int64_t totalFrames);

// Reads `file` from its start and reduces it to `pointCount` points per channel (fewer when the
// file has fewer frames than that). Stops early, with what it has, when `cancelled` answers true.
WaveformData reduceToWaveform(AVFoundation::AVAudioFile& file, uint32_t pointCount,
                              const std::function<bool()>& cancelled = nullptr);

} // namespace WaveformKit
