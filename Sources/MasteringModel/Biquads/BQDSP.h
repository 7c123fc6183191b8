#pragma once

#include "Biquads/BiquadDesign.h"
#include "Biquads/BiquadGuards.h"
#include "Biquads/Section.h"

#include <cstdint>

namespace MasteringModel {

// A second-order (biquad) filter over 32-bit float samples, filtering in place and keeping the last
// two input and output samples of channels 0 and 1 between calls. Subclasses give the formula of
// their kind; the coefficients come from the family's formulas with the shelves' square-root-of-Q
// slope (Biquads::ShelfSlope::squareRootOfQ) and its guards (Biquads::guardBand).
//
// Every value gives a stable filter. A band at frequency 0 or below (or not a number) passes its
// input through; other frequencies run between kLowestFrequency and kHighestFrequencyShare x the
// sampling rate. A Q
// of 0 or below (or not a number) keeps the coefficients; others run between kLowestQ and
// kHighestQ. A gain runs within ±kLargestGain dB, and one that is not a number as 0 dB. The
// coefficients are worked out in single precision, except where single precision would misplace
// the poles of a low band: there they are worked out, and kept, in double precision.
class BQDSP {
public:
    static constexpr float kLowestFrequency = 10;
    static constexpr float kHighestFrequencyShare = 0.45f;
    static constexpr float kLowestQ = 0.01f;
    static constexpr float kHighestQ = 100;
    static constexpr float kLargestGain = 60;

    explicit BQDSP(float samplingRate);
    virtual ~BQDSP() = default;
    BQDSP(const BQDSP&) = delete;
    BQDSP& operator=(const BQDSP&) = delete;

    // Stores Q and recomputes.
    void setQ(float q);
    // Stores G; the kinds with a gain recompute.
    virtual void setG(float gain);
    // Stores only: the next setQ or setG brings the coefficients up to date.
    void setFrequency(float frequency) { frequency_ = frequency; }
    void setOriginalG(float gain) { originalG_ = gain; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    void setMinFrequencyRange(float frequency) { minFrequencyRange_ = frequency; }
    void setMaxFrequencyRange(float frequency) { maxFrequencyRange_ = frequency; }

    float samplingRate() const { return samplingRate_; }
    float Q() const { return Q_; }
    float G() const { return G_; }
    float frequency() const { return frequency_; }
    float originalG() const { return originalG_; }
    bool enabled() const { return enabled_; }
    float minFrequencyRange() const { return minFrequencyRange_; }
    float maxFrequencyRange() const { return maxFrequencyRange_; }
    float omega() const { return omega_; }
    float alpha() const { return alpha_; }
    // b0, b1, b2, a1, a2, divided by a0.
    const double* coefficients() const { return coefficients_; }
    float a0() const { return a0_; }

    virtual void calculateCoefficients() {}
    // Filters `frames` samples in place with the history of `channel` (0 or 1). A history that a
    // sample which is not a finite number spoiled starts again from silence after the call.
    void filterContiguousData(float* data, uint32_t frames, uint32_t channel);
    // Runs `count` filters one after another over the data, through the family's one cascade loop
    // (Biquads::runCascade); the same result as one filterContiguousData call per filter.
    static void filterCascade(BQDSP* const* filters, uint32_t count, float* data, uint32_t frames,
                              uint32_t channel);
    // Forgets the kept samples of both channels, and any glide.
    void resetHistory();

    // Installs the coefficients of a filter that passes its input through unchanged.
    void setPassThrough();
    // The section the next sample is filtered with, in the state-variable form: the installed
    // coefficients', or, while the filter glides, the point its glide has reached.
    Biquads::StateVariableForm formInUse() const;
    // From the next sample on, moves the section from `start` to the installed coefficients over
    // `frames` samples, through the state-variable form, in which no move of the setting makes the
    // filter ring above its input; a filter that is not gliding takes its state there from its
    // kept samples. No glide where nothing glides and the installed coefficients are `start`'s.
    void glideFrom(const Biquads::StateVariableForm& start, uint32_t frames);
    // Whether either channel has samples of a glide left.
    bool gliding() const { return channels_[0].glideLeft() > 0 || channels_[1].glideLeft() > 0; }
    // Whether an unstable denominator is written to the log; off where logging is not allowed.
    void setReportsInstability(bool reports) { reportsInstability_ = reports; }

protected:
    // Installs the coefficients of `formula`, a callable from Biquads::BiquadTerms<T> to
    // Biquads::BiquadSextet<T> for both float and double. Nothing is installed where the band
    // passes through or keeps its coefficients; a formula whose denominator is unstable even in
    // double precision is reported (see setReportsInstability) and the filter passes its input
    // through instead.
    template <typename Formula> void design(Formula formula);
    // Installs the coefficients of the family's formula of `kind`.
    void design(Biquads::BiquadKind kind);

private:
    static constexpr Biquads::BiquadRange<float> kRange{kLowestFrequency, kHighestFrequencyShare, kLowestQ,
                                                        kHighestQ, kLargestGain};

    // Divides by a0 in the sextet's precision and installs the result if it is stable.
    template <typename T> bool install(const Biquads::BiquadSextet<T>& sextet);
    void passThrough();
    // Runs the installed coefficients on both channels.
    void runCoefficients();
    void stabilityWarning(double a1, double a2) const;

    float samplingRate_;
    // Channels 0 and 1 as they run: the coefficients, the kept samples and the glide.
    Biquads::Section<double, Biquads::FeedbackOrder::previousOutputFirst> channels_[2];
    float omega_ = 0;
    float alpha_ = 0;
    double coefficients_[5] = {0, 0, 0, 0, 0};
    float a0_ = 0;
    bool enabled_ = true;
    bool reportsInstability_ = true;
    float G_ = 0;
    float originalG_ = 0;
    float frequency_ = 0;
    float minFrequencyRange_ = 0;
    float maxFrequencyRange_ = 0;
    float Q_ = 0;
};

template <typename T> bool BQDSP::install(const Biquads::BiquadSextet<T>& k) {
    const auto normalised = Biquads::normalised(k);
    if (!normalised) {
        return false;
    }
    const Biquads::BiquadCoefficients& c = *normalised;
    coefficients_[0] = c.b0, coefficients_[1] = c.b1, coefficients_[2] = c.b2;
    coefficients_[3] = c.a1, coefficients_[4] = c.a2;
    runCoefficients();
    a0_ = static_cast<float>(k.a0);
    return true;
}

template <typename Formula> void BQDSP::design(Formula formula) {
    // A band with a frequency keeps its coefficients while its Q is 0 or below.
    if (frequency_ > 0 && !(Q_ > 0)) {
        return;
    }
    const auto band = Biquads::guardBand(kRange, samplingRate_, frequency_, G_, Q_);
    if (!band) {
        passThrough();
        return;
    }
    const double omega = band->omega;
    const Biquads::BiquadTerms<float> single =
        Biquads::biquadTerms(static_cast<float>(omega), band->q, band->gainDb);
    omega_ = static_cast<float>(omega);
    alpha_ = single.alpha;
    if (omega >= Biquads::singlePrecisionLowestOmega && install(formula(single))) {
        return;
    }
    const Biquads::BiquadSextet<double> precise =
        formula(Biquads::biquadTerms(omega, double(band->q), double(band->gainDb)));
    if (!install(precise)) {
        if (reportsInstability_) {
            stabilityWarning(precise.a1 / precise.a0, precise.a2 / precise.a0);
        }
        passThrough();
    }
}

} // namespace MasteringModel
