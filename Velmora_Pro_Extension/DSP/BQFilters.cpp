/*
 * Computes the raw coefficients of each filter kind from the shared omegaC_, omegaS_ and alpha_.
 * Each calculation stops when beginCalculation() returns false and otherwise hands its values to
 * setCoefficients() in the order a0, b0, b1, b2, a1, a2, undivided, since a0 is divided out there.
 * Kinds with a gain also recompute when G is set.
 */
#include "Velmora_Pro_Extension/DSP/BQFilters.h"

#include <cmath>

namespace VelmoraExtension {

void BQGainFilter::setG(float gain) {
    // amplitude() reads the stored G, so storing comes before the recalculation.
    BQDSP::setG(gain);
    calculateCoefficients();
}

void BQPeakingEQFilter::calculateCoefficients() {
    if (!beginCalculation()) {
        return;
    }
    const float A = amplitude(), c = omegaC_;
    // At G = 0, A is 1 and numerator equals denominator: a pass-through. At 20 dB, A is about 3.16
    // and the centre gain A * A is 10.
    setCoefficients(1 + alpha_ / A, 1 + alpha_ * A, -2 * c, 1 - alpha_ * A, -2 * c, 1 - alpha_ / A);
}

void BQLowShelvingFilter::calculateCoefficients() {
    if (!beginCalculation()) {
        return;
    }
    const float A = amplitude(), c = omegaC_, s = omegaS_;
    // Q is above 0 here, as beginCalculation() turned the rest away. S shapes only the transition:
    // it cancels out at 0 Hz and at half the sampling rate.
    const float S = std::sqrt(A / Q());
    setCoefficients((A + 1) + (A - 1) * c + S * s, A * ((A + 1) - (A - 1) * c + S * s),
                    2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - S * s),
                    -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - S * s);
}

void BQHighShelvingFilter::calculateCoefficients() {
    if (!beginCalculation()) {
        return;
    }
    const float A = amplitude(), c = omegaC_, s = omegaS_;
    const float S = std::sqrt(A / Q());
    setCoefficients((A + 1) - (A - 1) * c + S * s, A * ((A + 1) + (A - 1) * c + S * s),
                    -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - S * s),
                    2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - S * s);
}

void BQLowpassFilter::calculateCoefficients() {
    if (!beginCalculation()) {
        return;
    }
    const float c = omegaC_;
    setCoefficients(1 + alpha_, (1 - c) / 2, 1 - c, (1 - c) / 2, -2 * c, 1 - alpha_);
}

void BQHighpassFilter::calculateCoefficients() {
    if (!beginCalculation()) {
        return;
    }
    const float c = omegaC_;
    setCoefficients(1 + alpha_, (1 + c) / 2, -(1 + c), (1 + c) / 2, -2 * c, 1 - alpha_);
}

void BQBandpassFilter::calculateCoefficients() {
    if (!beginCalculation()) {
        return;
    }
    setCoefficients(1 + alpha_, alpha_, 0, -alpha_, -2 * omegaC_, 1 - alpha_);
}

void BQBandpassQPeakGainFilter::calculateCoefficients() {
    if (!beginCalculation()) {
        return;
    }
    // Scaling by Q makes the gain at the centre Q instead of 1.
    setCoefficients(1 + alpha_, Q() * alpha_, 0, -Q() * alpha_, -2 * omegaC_, 1 - alpha_);
}

void BQNotchFilter::calculateCoefficients() {
    if (!beginCalculation()) {
        return;
    }
    setCoefficients(1 + alpha_, 1, -2 * omegaC_, 1, -2 * omegaC_, 1 - alpha_);
}

void BQAllpassFilter::calculateCoefficients() {
    if (!beginCalculation()) {
        return;
    }
    // The numerator is the denominator reversed, so the phase changes but the level does not.
    setCoefficients(1 + alpha_, 1 - alpha_, -2 * omegaC_, 1 + alpha_, -2 * omegaC_, 1 - alpha_);
}

} // namespace VelmoraExtension
