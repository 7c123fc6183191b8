/*
 * Picks eight increasing delay lengths by stepping an exponent from 0 to 7 and nudging each step
 * with a seeded integer generator, so equal arguments give equal lengths.
 */
#include "AudioGraph/DSP/ReverbLines.h"

#include <algorithm>
#include <cmath>

namespace AudioGraph::DSP {

std::array<uint32_t, ReverbNetwork::lineCount> spreadLineLengths(double shortest, double longest,
                                                                 uint32_t pattern) {
    constexpr uint32_t count = ReverbNetwork::lineCount;
    const double low = std::max(1.0, std::min(shortest, longest));
    const double high = std::max(low, std::max(shortest, longest));
    const double ratio = std::pow(high / low, 1.0 / (count - 1));
    uint32_t seed = pattern * 2654435761u + 12345u;
    std::array<uint32_t, count> lengths{};
    uint32_t previous = 0;
    for (uint32_t n = 0; n < count; ++n) {
        seed = seed * 1664525u + 1013904223u;
        const double jitter = (double(seed >> 8) / double(1u << 24) - 0.5) * 0.5; // ±¼ step each way
        // The clamp keeps the first and last lines from being nudged outside the range.
        const double exponent = std::clamp(double(n) + jitter, 0.0, double(count - 1));
        auto length = uint32_t(std::lround(low * std::pow(ratio, exponent)));
        // Rounding can make neighbours equal in a narrow range: 100 to 100 yields 100, 101 up to
        // 107, past `longest`.
        length = std::max(length, previous + 1);
        lengths[n] = previous = length;
    }
    return lengths;
}

} // namespace AudioGraph::DSP
