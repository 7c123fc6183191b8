/*
 * Scales a channel's points for drawing in two passes: the first finds the peak, the second
 * multiplies each drawable point by target / peak.
 */
#include "Velmora_Pro/MainScreen/WaveformNormalisation.h"

#include <limits>

namespace VelmoraPro {

namespace {
bool drawable(float point) {
    return point != 0.0f && point != std::numeric_limits<float>::infinity();
}
} // namespace

float drawablePeak(const float* points, uint32_t count) {
    float peak = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (drawable(points[i]) && points[i] > peak)
            peak = points[i];
    return peak;
}

NormalisedWaveform normaliseWaveform(const float* points, uint32_t count, float target,
                                     const std::function<bool()>& cancelled) {
    NormalisedWaveform result;
    const float peak = drawablePeak(points, count);
    // Peak 0.5 and target 1 give scale 2, so 0.2 becomes 0.4. Without a positive peak the scale is
    // 0, which avoids dividing by zero.
    const float scale = peak > 0 ? target / peak : 0;
    result.points.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (cancelled && cancelled()) {
            // Points scaled so far are dropped, so a partial waveform is never returned.
            result.points.clear();
            result.cancelled = true;
            break;
        }
        if (drawable(points[i]))
            result.points.push_back(points[i] * scale);
    }
    return result;
}

} // namespace VelmoraPro
