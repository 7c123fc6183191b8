/*
 * Measures the loudness of waveform points as means over fixed-length blocks, and derives from the
 * largest mean a gain towards a target level.
 */
#include "Velmora_Pro/MainScreen/AutomaticGain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VelmoraPro {

BlockMeans measureBlockMeans(const float* points, uint32_t count, const std::function<bool()>& cancelled) {
    BlockMeans result;
    double squares = 0;
    float sum = 0;
    uint32_t summed = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const float point = points[i];
        // Zeros and positive infinity are skipped and do not count towards a block, so silence
        // does not lower the means.
        if (point != 0.0f && point != std::numeric_limits<float>::infinity()) {
            sum += point;
            // Only full blocks are measured; points left over at the end are dropped.
            if (++summed == automaticGainBlockLength) {
                const float mean = sum / float(automaticGainBlockLength);
                if (mean > result.largest)
                    result.largest = mean;
                squares += double(mean) * mean;
                ++result.blockCount;
                sum = 0;
                summed = 0;
            }
        }
        if (cancelled && cancelled()) {
            // The blocks completed so far still yield an rms, so callers must look at this flag.
            result.cancelled = true;
            break;
        }
    }
    result.rms = result.blockCount > 0 ? std::sqrt(squares / result.blockCount) : 0;
    return result;
}

float automaticGain(float largestBlockMean) {
    // Written as a negation so that NaN also gets the neutral gain of 1.
    if (!(largestBlockMean > 0) || !std::isfinite(largestBlockMean))
        return 1.0f;
    return std::min(automaticGainTargetLevel / largestBlockMean, automaticGainMaximum);
}

} // namespace VelmoraPro
