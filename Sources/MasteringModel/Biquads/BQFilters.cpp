/*
 * Binds each filter class to its formula by passing a kind to the shared design, which guards the
 * settings, computes the coefficients and installs them.
 */
#include "MasteringModel/Biquads/BQFilters.h"

namespace MasteringModel {

void BQGainFilter::setG(float gain) {
    // The gain is stored first because the recompute reads it. The call after it is virtual, so it
    // reaches the formula of the actual kind.
    BQDSP::setG(gain);
    calculateCoefficients();
}

void BQPeakingEQFilter::calculateCoefficients() {
    design(Biquads::BiquadKind::peaking);
}

void BQLowShelvingFilter::calculateCoefficients() {
    design(Biquads::BiquadKind::lowShelf);
}

void BQHighShelvingFilter::calculateCoefficients() {
    design(Biquads::BiquadKind::highShelf);
}

void BQLowpassFilter::calculateCoefficients() {
    design(Biquads::BiquadKind::lowPass);
}

void BQHighpassFilter::calculateCoefficients() {
    design(Biquads::BiquadKind::highPass);
}

void BQBandpassFilter::calculateCoefficients() {
    design(Biquads::BiquadKind::bandPass);
}

void BQBandpassQPeakGainFilter::calculateCoefficients() {
    design(Biquads::BiquadKind::bandPassPeakGain);
}

void BQNotchFilter::calculateCoefficients() {
    design(Biquads::BiquadKind::notch);
}

void BQAllpassFilter::calculateCoefficients() {
    design(Biquads::BiquadKind::allPass);
}

} // namespace MasteringModel
