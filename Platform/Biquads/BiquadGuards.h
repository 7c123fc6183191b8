#pragma once

#include <optional>

namespace Biquads {

// Where a family's sections run: the frequency between lowestFrequency and highestShare of the
// sample rate, Q between lowestQ and highestQ, the gain within ±largestGainDb.
template <typename T> struct BiquadRange {
    T lowestFrequency, highestShare, lowestQ, highestQ, largestGainDb;
};

// The application's range. Its sections are designed in double precision, which also keeps the
// frequency at or above lowestShare of the rate (see BiquadGuards.cpp).
inline constexpr BiquadRange<double> applicationRange{1, 0.495, 0.01, 1000, 120};

// A band held within a range: ω in radians per sample, Q and the gain in dB.
template <typename T> struct GuardedBand {
    double omega;
    T q, gainDb;
};

// The one set of guards of both families. A sample rate that is not a positive finite number, a
// frequency that is not above 0 and a Q that is not a number design nothing: the section passes its
// input through (nullopt). A gain that is not a number is 0 dB. Everything else is held within the
// range. Each precision places the frequency as its family always has, so that the same band gives
// the same ω it gave: double precision as a share of the rate, single precision in hertz.
std::optional<GuardedBand<double>> guardBand(const BiquadRange<double>& range, double sampleRate,
                                             double frequency, double gainDb, double q);
std::optional<GuardedBand<float>> guardBand(const BiquadRange<float>& range, float sampleRate,
                                            float frequency, float gainDb, float q);

// Below this ω (24 Hz at 44.1 kHz, 214 Hz at 384 kHz), single precision gets 1 − cos ω, on which
// the poles' distance from the unit circle rests, wrong by more than half a percent; a little lower
// it puts the poles on or outside the circle. A single-precision design is made in double precision
// there.
inline constexpr double singlePrecisionLowestOmega = 3.5e-3;

} // namespace Biquads
