#include "Biquads/BiquadGuards.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Biquads {

namespace {

// Below this share of the rate, 1 − cos ω, on which the poles' distance from the unit circle
// rests, keeps fewer than six significant digits in double precision.
constexpr double lowestShare = 2.5e-6;

template <typename T> bool designsNothing(T sampleRate, T frequency, T q) {
    return !(sampleRate > 0) || !std::isfinite(sampleRate) || !(frequency > 0) || std::isnan(q);
}

template <typename T> T heldGain(const BiquadRange<T>& range, T gainDb) {
    return std::isnan(gainDb) ? T(0) : std::clamp(gainDb, -range.largestGainDb, range.largestGainDb);
}

} // namespace

std::optional<GuardedBand<double>> guardBand(const BiquadRange<double>& range, double sampleRate,
                                             double frequency, double gainDb, double q) {
    if (designsNothing(sampleRate, frequency, q)) {
        return std::nullopt;
    }
    const double share =
        std::min(std::max({frequency / sampleRate, range.lowestFrequency / sampleRate, lowestShare}),
                 range.highestShare);
    return GuardedBand<double>{2.0 * std::numbers::pi * share, std::clamp(q, range.lowestQ, range.highestQ),
                               heldGain(range, gainDb)};
}

std::optional<GuardedBand<float>> guardBand(const BiquadRange<float>& range, float sampleRate,
                                            float frequency, float gainDb, float q) {
    if (designsNothing(sampleRate, frequency, q)) {
        return std::nullopt;
    }
    const float held = std::min(std::max(frequency, range.lowestFrequency), range.highestShare * sampleRate);
    return GuardedBand<float>{static_cast<double>(held) * (2.0 * std::numbers::pi) / sampleRate,
                              std::clamp(q, range.lowestQ, range.highestQ), heldGain(range, gainDb)};
}

} // namespace Biquads
