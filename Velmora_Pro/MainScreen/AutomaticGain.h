#pragma once

#include <cstdint>
#include <functional>

namespace VelmoraPro {

// The level a loaded file is brought to: −2.4 dB, as the nearest single-precision value.
inline constexpr float automaticGainTargetLevel = 0.7585776f;
// Points per block of the loudness estimate.
inline constexpr uint32_t automaticGainBlockLength = 40;
// Top of the gain slider's range, per channel, after a load, and the most the automatic gain gives.
inline constexpr float automaticGainMaximum = 5.0f;

// The loudest stretch of one channel's waveform points: the largest mean of 40 consecutive
// countable points. Zero and positive-infinity points are not countable and are skipped; points of
// an unfinished last block are ignored.
struct BlockMeans {
    float largest = 0; // 0 when no block was completed
    double rms = 0;    // root mean square of the block means, for the log
    uint32_t blockCount = 0;
    bool cancelled = false;
};

// Walks `points` in order; stops at once (cancelled set) when `cancelled` answers true after a point.
BlockMeans measureBlockMeans(const float* points, uint32_t count,
                             const std::function<bool()>& cancelled = nullptr);

// The linear gain that brings a channel whose largest block mean is `largestBlockMean` to the
// target level, at most automaticGainMaximum: a near-silent channel (dither, room tone, a pause) is
// raised only that far, never to noise at full level. A channel without a single non-zero block
// (silence, or too short) keeps unity gain: the quotient would not be finite.
float automaticGain(float largestBlockMean);

} // namespace VelmoraPro
