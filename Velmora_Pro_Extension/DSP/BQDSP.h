#pragma once

#include <cstdint>

namespace VelmoraExtension {

// A second-order (biquad) filter over 32-bit float samples, filtering in place and keeping the last
// two input and output samples of channels 0 and 1 between calls. Subclasses compute the five
// coefficients of their kind from frequency, Q and (where they use one) the gain G in dB.
class BQDSP {
public:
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
    const float* coefficients() const { return coefficients_; }
    float a0() const { return a0_; }

    virtual void calculateCoefficients() {}
    // Filters `frames` samples in place with the history of `channel` (0 or 1).
    void filterContiguousData(float* data, uint32_t frames, uint32_t channel);
    // Runs `count` filters one after another over the data, sample by sample, so that the
    // filters' recursions overlap; the same result as one filterContiguousData call per filter.
    static void filterCascade(BQDSP* const* filters, uint32_t count, float* data, uint32_t frames, uint32_t channel);
    // Forgets the kept samples of both channels.
    void resetHistory();
    // Whether an unstable denominator is written to the log; off where logging is not allowed.
    void setReportsInstability(bool reports) { reportsInstability_ = reports; }

protected:
    // Common first steps of every kind: false when there is nothing to compute. A band at
    // frequency 0 or below becomes a plain pass-through; a Q of 0 or below keeps the coefficients.
    bool beginCalculation();
    void intermediateVariables(float frequency, float q);
    // 10^(G/40), the amplitude of the kinds with a gain.
    float amplitude() const;
    // Normalises by a0 and installs the coefficients.
    void setCoefficients(float a0, float b0, float b1, float b2, float a1, float a2);
    void stabilityWarning() const;

    float omegaS_ = 0;
    float omegaC_ = 0;
    float alpha_ = 0;

private:
    float samplingRate_;
    double inputKeep_[2][2] = {{0, 0}, {0, 0}};
    double outputKeep_[2][2] = {{0, 0}, {0, 0}};
    float omega_ = 0;
    float coefficients_[5] = {0, 0, 0, 0, 0};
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

} // namespace VelmoraExtension
