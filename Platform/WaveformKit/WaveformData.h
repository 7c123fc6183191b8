#pragma once

#include <cstdint>
#include <vector>

namespace WaveformKit {

// Waveform points of a file: one buffer per channel, `pointCount` points each. A point is the
// largest absolute sample of the frames it covers; it is finite and never negative.
struct WaveformData {
    std::vector<std::vector<float>> buffers;
    uint32_t pointCount = 0;

    uint32_t channelCount() const { return uint32_t(buffers.size()); }
};

} // namespace WaveformKit
