#pragma once

#include "WaveformKit/WaveformData.h"

#include <cstdint>
#include <functional>

namespace AVFoundation {
class AVAudioFile;
}

namespace WaveformKit {

// Reads `file` from its start and reduces it to `pointCount` points per channel (fewer when the
// file has fewer frames than that). Point i covers the frames from floor(i × frames / points) up to
// floor((i + 1) × frames / points), so the points split the file evenly. Stops early, with what it has, when
// `cancelled` answers true.
WaveformData reduceToWaveform(AVFoundation::AVAudioFile& file, uint32_t pointCount,
                              const std::function<bool()>& cancelled = nullptr);

} // namespace WaveformKit
