#pragma once

#include <optional>

namespace Biquads {

enum class BiquadKind {
    highPass,
    lowPass,
    lowShelf,
    peaking,
    highShelf,
    bandPass,
    bandPassPeakGain,
    notch,
    allPass
};

// The shelves' slope term, the one place where the two families' formulas part.
enum class ShelfSlope {
    // The audio-EQ cookbook's 2·√A·α = √A·sin ω / Q, in which Q is the shelf's Q.
    cookbook,
    // √(A/Q)·sin ω: the cookbook's shelf at the square root of Q.
    squareRootOfQ,
};

// Normalised second-order coefficients (a0 = 1):
// y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2].
struct BiquadCoefficients {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// What the formulas are written in, all in single or all in double precision: cos ω, sin ω,
// alpha = sin ω / 2Q, the amplitude A = 10^(gain/40) and Q.
template <typename T> struct BiquadTerms { T cosw, sinw, alpha, A, q; };

// The terms at ω (radians per sample), Q and a gain in dB, in double precision.
BiquadTerms<double> biquadTerms(double omega, double q, double gainDb);
// The same in single precision, A by way of double precision.
BiquadTerms<float> biquadTerms(float omega, float q, float gainDb);

// A section's six coefficients before they are divided by a0.
template <typename T> struct BiquadSextet { T b0, b1, b2, a0, a1, a2; };

// The cookbook formula of every kind, in the precision of its terms. `gain` and the shelf slope are
// used by the shelves and the peaking section; band-pass gives 0 dB at its peak,
// bandPassPeakGain a peak of Q.
template <typename T>
BiquadSextet<T> biquadFormula(BiquadKind kind, const BiquadTerms<T>& terms, ShelfSlope slope);

// The sextet divided by a0 in its own precision, where the result is finite and stable.
template <typename T> std::optional<BiquadCoefficients> normalised(const BiquadSextet<T>& sextet);

// The application's sections: designed in double precision with the cookbook's shelves, within the
// application's range (see BiquadGuards.h); whatever they are given, the section is stable.
BiquadCoefficients designBiquad(BiquadKind kind, double sampleRate, double frequency, double gainDb,
                                double q);

} // namespace Biquads
