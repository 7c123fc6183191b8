/*
 * Computes the five coefficients of a second-order filter section from a kind, a frequency, a gain
 * and a Q. Inputs are first forced into a range where the formulas hold, then the chosen case
 * fills six raw values, and the last step divides them by a0.
 */
#include "AudioGraph/DSP/BiquadDesign.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AudioGraph::DSP {

namespace {

// Below this share of the rate, 1 − cos ω, on which the poles' distance from the unit circle
// rests, keeps fewer than six significant digits in double precision.
constexpr double lowestShare = 2.5e-6;
constexpr double highestShare = 0.495;

} // namespace

BiquadCoefficients designBiquad(BiquadKind kind, double sampleRate, double frequency, double gainDb,
                                double q) {
    // NaN has to be caught here, because the min, max and clamp calls below do not reliably remove
    // it.
    if (!(sampleRate > 0) || !std::isfinite(sampleRate) || std::isnan(frequency) || std::isnan(gainDb) ||
        std::isnan(q)) {
        return {};
    }
    // The upper limit is applied last, so it wins over the 1 Hz floor at very low rates. At 44100
    // Hz a request for 30000 Hz becomes 0.495 of the rate, or 21829.5 Hz.
    const double share =
        std::min(std::max({frequency / sampleRate, 1.0 / sampleRate, lowestShare}), highestShare);
    const double w0 = 2.0 * std::numbers::pi * share;
    const double cosw = std::cos(w0);
    // The share lies between 0 and one half and Q is positive, so alpha is above 0; that keeps a2
    // / a0 below 1 in the filter cases.
    const double alpha = std::sin(w0) / (2.0 * std::clamp(q, 0.01, 1000.0));
    // A is the square root of the linear gain, hence 40 and not 20: +12 dB gives A = 1.995, and
    // the peaking case reaches A * A = 3.98 at its centre.
    const double A = std::pow(10.0, std::clamp(gainDb, -120.0, 120.0) / 40.0);
    const double sqrtA2alpha = 2.0 * std::sqrt(A) * alpha;

    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (kind) {
    case BiquadKind::highPass:
        b0 = (1 + cosw) / 2;
        b1 = -(1 + cosw);
        b2 = b0;
        a0 = 1 + alpha;
        a1 = -2 * cosw;
        a2 = 1 - alpha;
        break;
    case BiquadKind::lowPass:
        b0 = (1 - cosw) / 2;
        b1 = 1 - cosw;
        b2 = b0;
        a0 = 1 + alpha;
        a1 = -2 * cosw;
        a2 = 1 - alpha;
        break;
    case BiquadKind::peaking:
        b0 = 1 + alpha * A;
        b1 = -2 * cosw;
        b2 = 1 - alpha * A;
        a0 = 1 + alpha / A;
        a1 = -2 * cosw;
        a2 = 1 - alpha / A;
        break;
    // The gain is A * A at 0 Hz and 1 at Nyquist; the high shelf has these two ends swapped.
    case BiquadKind::lowShelf:
        b0 = A * ((A + 1) - (A - 1) * cosw + sqrtA2alpha);
        b1 = 2 * A * ((A - 1) - (A + 1) * cosw);
        b2 = A * ((A + 1) - (A - 1) * cosw - sqrtA2alpha);
        a0 = (A + 1) + (A - 1) * cosw + sqrtA2alpha;
        a1 = -2 * ((A - 1) + (A + 1) * cosw);
        a2 = (A + 1) + (A - 1) * cosw - sqrtA2alpha;
        break;
    case BiquadKind::highShelf:
        b0 = A * ((A + 1) + (A - 1) * cosw + sqrtA2alpha);
        b1 = -2 * A * ((A - 1) + (A + 1) * cosw);
        b2 = A * ((A + 1) + (A - 1) * cosw - sqrtA2alpha);
        a0 = (A + 1) - (A - 1) * cosw + sqrtA2alpha;
        a1 = 2 * ((A - 1) - (A + 1) * cosw);
        a2 = (A + 1) - (A - 1) * cosw - sqrtA2alpha;
        break;
    }
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

} // namespace AudioGraph::DSP
