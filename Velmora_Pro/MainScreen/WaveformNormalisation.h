#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace VelmoraPro {

// The drawn waveform of one channel: its drawable points (neither zero nor positive infinity)
// scaled so the loudest reaches `target`. Skipped points leave no entry. Empty when `cancelled`
// answers true before the walk ends.
struct NormalisedWaveform {
    std::vector<float> points;
    bool cancelled = false;
};

float drawablePeak(const float* points, uint32_t count);
NormalisedWaveform normaliseWaveform(const float* points, uint32_t count, float target,
                                     const std::function<bool()>& cancelled = nullptr);

} // namespace VelmoraPro
