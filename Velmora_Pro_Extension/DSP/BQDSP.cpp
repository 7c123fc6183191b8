/*
 * Runs a second-order recursive filter over audio in place, with separate history for two
 * channels. The calculation helpers check the settings, derive the angle terms and store five
 * coefficients divided by a0, which both filtering methods read. Each channel's last two inputs
 * and outputs are kept between calls, so consecutive blocks join without a break. One method
 * applies a single filter, the other several in series, and both load and save the same history.
 */
#include "Velmora_Pro_Extension/DSP/BQDSP.h"

#include "Foundation/Log.h"

#include <algorithm>
#include <cmath>

namespace VelmoraExtension {
namespace {

// Above this share of the sampling rate a biquad's poles crowd the unit circle.
constexpr double kHighestFrequencyShare = 0.45;

} // namespace

BQDSP::BQDSP(float samplingRate) : samplingRate_(samplingRate) {}

void BQDSP::setQ(float q) {
    Q_ = q;
    calculateCoefficients();
}

// Stores the gain without recalculating; it enters the coefficients at the next calculation, such
// as one started by setQ.
void BQDSP::setG(float gain) {
    G_ = gain;
}

// True means the angle terms are ready for computing coefficients. On false the caller must stop:
// a frequency not above zero has set a pass-through, while a Q not above zero leaves the previous
// coefficients in place.
bool BQDSP::beginCalculation() {
    if (!(frequency_ > 0)) {
        setCoefficients(1, 1, 0, 0, 0, 0);
        return false;
    }
    if (!(Q_ > 0)) {
        return false;
    }
    // Only the frequency used for the calculation is limited; frequency_ keeps its setting. At
    // 48000 Hz the limit is 21600, so 22000 is computed as 21600.
    const float limit = static_cast<float>(kHighestFrequencyShare * samplingRate_);
    intermediateVariables(std::min(frequency_, limit), Q_);
    return true;
}

// At 48000 Hz, a frequency of 12000 gives omega pi/2, sine 1 and cosine about 0; with q 0.5 alpha
// is then 1. The caller has to rule out a q of zero, which is divided by.
void BQDSP::intermediateVariables(float frequency, float q) {
    omega_ = static_cast<float>(static_cast<double>(frequency) * 6.283185307179586 / samplingRate_);
    omegaS_ = std::sin(omega_);
    omegaC_ = std::cos(omega_);
    alpha_ = omegaS_ / (q + q);
}

// The square root of the linear gain, that is 10^(G/40): a gain of 40 dB gives 100 under the root
// and 10 as the result.
float BQDSP::amplitude() const {
    const float exponent = G_ / 20.0f;
    return static_cast<float>(std::sqrt(std::pow(10.0, static_cast<double>(exponent))));
}

// Dividing by a0 here spares the filter loops a division per sample; a0 must not be zero. The
// stored order is b0, b1, b2, a1, a2, which both loops depend on.
void BQDSP::setCoefficients(float a0, float b0, float b1, float b2, float a1, float a2) {
    a0_ = a0;
    coefficients_[0] = b0 / a0;
    coefficients_[1] = b1 / a0;
    coefficients_[2] = b2 / a0;
    coefficients_[3] = a1 / a0;
    coefficients_[4] = a2 / a0;
    if (reportsInstability_) {
        stabilityWarning();
    }
}

// Together the two tests require both poles to lie inside the unit circle. With a1 = -1.8 and a2 =
// 0.81 they pass, as 1.8 < 1.81 and 0.81 < 1. Written as negations, they also report NaN. The
// coefficients stay in use either way.
void BQDSP::stabilityWarning() const {
    const float a1 = coefficients_[3];
    const float a2 = coefficients_[4];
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
    if (frames == 0 || channel > 1) {
        return;
    }
    // The recursion runs in double precision: in single precision the rounding fed back through
    // poles near the unit circle (a 40 Hz high-pass) reaches about -74 dB of the signal.
    const double b0 = coefficients_[0], b1 = coefficients_[1], b2 = coefficients_[2];
    const double a1 = coefficients_[3], a2 = coefficients_[4];
    // In the kept history, index 0 is the older sample and index 1 the newer.
    double x2 = inputKeep_[channel][0], x1 = inputKeep_[channel][1];
    double y2 = outputKeep_[channel][0], y1 = outputKeep_[channel][1];
    for (uint32_t i = 0; i < frames; ++i) {
        const double x = data[i];
        // The feedback terms are subtracted. With b0 = 1, a1 = -0.5 and the rest 0, the input 1,
        // 0, 0 gives 1, 0.5, 0.25.
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        // Only the buffer gets the rounded value; y1 keeps the double for the recursion.
        data[i] = static_cast<float>(y);
    }
    inputKeep_[channel][0] = x2;
    inputKeep_[channel][1] = x1;
    outputKeep_[channel][0] = y2;
    outputKeep_[channel][1] = y1;
}

// Gives the result of running the filters one after another over the block, but takes each sample
// through up to eight filters at a time. Twenty filters run as groups of 8, 8 and 4, each group
// reading what the previous one left in data. The pointers within a group must differ, because
// each filter's history is loaded once before the loop and written back once after it.
void BQDSP::filterCascade(BQDSP* const* filters, uint32_t count, float* data, uint32_t frames, uint32_t channel) {
    constexpr uint32_t kGroup = 8;
    if (channel > 1) {
        return;
    }
    for (uint32_t first = 0; first < count; first += kGroup) {
        const uint32_t n = std::min(kGroup, count - first);
        // Each filter's coefficients b0 b1 b2 a1 a2 and history x1 x2 y1 y2, side by side.
        double k[kGroup][5], h[kGroup][4];
        for (uint32_t f = 0; f < n; ++f) {
            const BQDSP& filter = *filters[first + f];
            for (int i = 0; i < 5; ++i) {
                k[f][i] = filter.coefficients_[i];
            }
            // The local history is newest first, the reverse of the kept arrays, so the indices
            // cross here and again when it is written back.
            h[f][0] = filter.inputKeep_[channel][1];
            h[f][1] = filter.inputKeep_[channel][0];
            h[f][2] = filter.outputKeep_[channel][1];
            h[f][3] = filter.outputKeep_[channel][0];
        }
        for (uint32_t i = 0; i < frames; ++i) {
            double x = data[i];
            for (uint32_t f = 0; f < n; ++f) {
                const double y = k[f][0] * x + k[f][1] * h[f][0] + k[f][2] * h[f][1] - k[f][3] * h[f][2] - k[f][4] * h[f][3];
                // The older entry takes the newer one before that is overwritten; swapped, the
                // sample two steps back would be lost.
                h[f][1] = h[f][0];
                h[f][0] = x;
                h[f][3] = h[f][2];
                h[f][2] = y;
                // Each filter hands the next its output rounded to a float, as separate passes do.
                x = static_cast<float>(y);
            }
            data[i] = static_cast<float>(x);
        }
        for (uint32_t f = 0; f < n; ++f) {
            BQDSP& filter = *filters[first + f];
            filter.inputKeep_[channel][1] = h[f][0];
            filter.inputKeep_[channel][0] = h[f][1];
            filter.outputKeep_[channel][1] = h[f][2];
            filter.outputKeep_[channel][0] = h[f][3];
        }
    }
}

// Clears both channels and leaves the coefficients alone. The loop variable points into the member
// arrays, so the zeros reach them and not copies.
void BQDSP::resetHistory() {
    for (auto* keep : {inputKeep_, outputKeep_}) {
        keep[0][0] = keep[0][1] = keep[1][0] = keep[1][1] = 0;
    }
}

} // namespace VelmoraExtension
