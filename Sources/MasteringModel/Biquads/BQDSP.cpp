/*
 * Keeps one filter's settings, turns them into coefficients and runs them on two channels. A
 * recompute goes from calculateCoefficients through design to install, which stores the divided
 * coefficients and copies them to both channels; the channels share coefficients but keep separate
 * histories.
 */
#include "MasteringModel/Biquads/BQDSP.h"

#include "Biquads/Cascade.h"
#include "Foundation/Log.h"

namespace MasteringModel {

using Biquads::StateVariableForm;

BQDSP::BQDSP(float samplingRate) : samplingRate_(samplingRate) {
    runCoefficients();
}

void BQDSP::setQ(float q) {
    Q_ = q;
    calculateCoefficients();
}

void BQDSP::setG(float gain) {
    G_ = gain;
}

void BQDSP::design(Biquads::BiquadKind kind) {
    design([kind](const auto& terms) {
        return Biquads::biquadFormula(kind, terms, Biquads::ShelfSlope::squareRootOfQ);
    });
}

void BQDSP::passThrough() {
    // b0 and a0 are 1 and the rest 0, so each output equals its input.
    install(Biquads::BiquadSextet<double>{1, 0, 0, 1, 0, 0});
}

void BQDSP::stabilityWarning(double a1, double a2) const {
    // Both tests are negated so that a coefficient that is not a number is reported too. With a2 =
    // 0.95, an a1 of -1.9 passes and -1.96 does not.
    if (!(std::fabs(a1) < a2 + 1)) {
        Foundation::NSLog("|a1| < 1 + a2 ");
        Foundation::NSLog("Warning: a1 is unstable");
    }
    if (!(std::fabs(a2) < 1)) {
        Foundation::NSLog("|a2| < 1");
        Foundation::NSLog("Warning: a2 is unstable");
    }
}

void BQDSP::filterContiguousData(float* data, uint32_t frames, uint32_t channel) {
    BQDSP* self = this;
    filterCascade(&self, 1, data, frames, channel);
}

void BQDSP::filterCascade(BQDSP* const* filters, uint32_t count, float* data, uint32_t frames,
                          uint32_t channel) {
    // Histories exist for channels 0 and 1 only; data for a higher channel is left as it came.
    if (channel > 1) {
        return;
    }
    // The recursion runs in double precision: in single precision the rounding fed back through
    // poles near the unit circle (a 40 Hz high-pass) reaches about -74 dB of the signal. Each filter
    // hands the next its output rounded to a float, as separate passes do.
    Biquads::runCascade(
        count, [ filters, channel ](size_t f) -> auto& { return filters[f]->channels_[channel]; },
        Biquads::MonoSamples<>{data}, frames);
}

void BQDSP::runCoefficients() {
    const double* k = coefficients_;
    for (auto& channel : channels_) {
        channel.install({k[0], k[1], k[2], k[3], k[4]});
    }
}

void BQDSP::resetHistory() {
    for (auto& channel : channels_) {
        channel.reset();
    }
}

void BQDSP::setPassThrough() {
    passThrough();
}

StateVariableForm BQDSP::formInUse() const {
    return channels_[0].formInUse();
}

void BQDSP::glideFrom(const StateVariableForm& start, uint32_t frames) {
    // Channel 0 can speak for both, as runCoefficients installs the same values in each. An equal
    // start is skipped only while neither channel glides.
    const StateVariableForm& installed = channels_[0].installedForm();
    const bool same = start.g == installed.g && start.k == installed.k && start.input == installed.input &&
                      start.band == installed.band && start.low == installed.low;
    if (frames == 0 || (same && !gliding())) {
        return;
    }
    for (auto& channel : channels_) {
        channel.glideFrom(start, frames);
    }
}

} // namespace MasteringModel
