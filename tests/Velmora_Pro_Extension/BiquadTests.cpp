/*
 * Checks the extension's biquad filters directly, without an audio unit: their coefficients
 * against the formulas, and their output on fixed noise. A filter takes its gain, frequency and Q
 * through setters, and only setQ works out the coefficients, so Q has to be set last. The five
 * coefficients are b0, b1, b2, a1 and a2, each divided by a0. Later tests cover history per
 * channel, band frequencies of zero or above Nyquist, and the log lines for an unstable filter.
 */
#include "Velmora_Pro_Extension/DSP/BQFilters.h"

#include "Foundation/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace VelmoraExtension;

namespace {

// Repeatable noise from -0.5 up to 0.5; another seed gives a different sequence.
std::vector<float> noise(size_t frames, uint32_t seed = 1) {
    std::vector<float> samples(frames);
    for (auto& sample : samples) {
        seed = seed * 1664525u + 1013904223u;
        sample = float(seed >> 8) / float(1 << 24) - 0.5f;
    }
    return samples;
}

double maxDifference(const std::vector<float>& a, const std::vector<float>& b) {
    double worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        worst = std::max(worst, std::fabs(double(a[i]) - double(b[i])));
    }
    return worst;
}

template <typename Kind>
std::unique_ptr<Kind> configured(float rate, float frequency, float q, float gain) {
    auto filter = std::make_unique<Kind>(rate);
    filter->setG(gain);
    filter->setFrequency(frequency);
    // Must stay the last setter, since the coefficients are computed here from the gain and
    // frequency set before.
    filter->setQ(q);
    return filter;
}

} // namespace

TEST(Biquad, PeakingAtZeroDecibelsPassesTheSignal) {
    auto filter = configured<BQPeakingEQFilter>(48000, 1000, 1, 0);
    const float* c = filter->coefficients();
    EXPECT_FLOAT_EQ(c[0], 1);
    // At 0 dB the amplitude A is 1, so numerator and denominator are the same polynomial and
    // cancel. The output is compared with a tolerance because the recursion still rounds.
    EXPECT_FLOAT_EQ(c[2], c[4]);
    EXPECT_FLOAT_EQ(c[1], c[3]);
    auto input = noise(2048);
    auto output = input;
    filter->filterContiguousData(output.data(), uint32_t(output.size()), 0);
    EXPECT_LT(maxDifference(input, output), 1e-5);
}

TEST(Biquad, GainKindsUseTheAmplitudeTenToTheGainOverForty) {
    auto peaking = configured<BQPeakingEQFilter>(48000, 1000, 1, 6);
    const double A = std::pow(10.0, 6.0 / 40.0);
    // b0 / a2 of a peaking filter: (1 + alpha A) / (1 - alpha / A) only holds for the right A.
    const double alpha = peaking->alpha();
    // Both expected values are divided by a0 = 1 + alpha / A. For 6 dB, A is 10^0.15, about 1.41.
    EXPECT_NEAR(peaking->coefficients()[0], (1 + alpha * A) / (1 + alpha / A), 1e-6);
    EXPECT_NEAR(peaking->coefficients()[4], (1 - alpha / A) / (1 + alpha / A), 1e-6);
}

TEST(Biquad, ShelfSlopeTermIsTheSquareRootOfAOverQTimesTheSine) {
    // a0 - a2 of a low shelf is twice the slope term.
    for (float q : {0.25f, 1.0f, 4.0f}) {
        auto shelf = configured<BQLowShelvingFilter>(48000, 200, q, 6);
        const double A = std::pow(10.0, 6.0 / 40.0);
        const double slope = std::sqrt(A / q) * std::sin(shelf->omega());
        // Multiplying by a0 undoes the normalization and gives back the raw a2.
        const double a2 = shelf->coefficients()[4] * shelf->a0();
        EXPECT_NEAR((shelf->a0() - a2) / 2, slope, 1e-5) << "Q " << q;
    }
    auto one = configured<BQHighShelvingFilter>(48000, 5000, 1, 6);
    auto four = configured<BQHighShelvingFilter>(48000, 5000, 4, 6);
    const auto term = [](const BQDSP& f) { return (f.a0() - f.coefficients()[4] * f.a0()) / 2; };
    // The slope term goes with 1 / sqrt(Q), so four times the Q halves it while gain and frequency
    // stay the same.
    EXPECT_NEAR(term(*four), 0.5 * term(*one), 1e-5);
}

TEST(Biquad, CoefficientsWaitForQAndFrequencyAloneChangesNothing) {
    auto filter = std::make_unique<BQHighpassFilter>(48000);
    filter->setG(3);
    filter->setFrequency(1000);
    auto silent = noise(64);
    // No Q has been set, so the filter still has no coefficients and gives silence, not its input.
    filter->filterContiguousData(silent.data(), 64, 0);
    for (float sample : silent) {
        EXPECT_EQ(sample, 0);
    }
    filter->setQ(0.7f);
    const std::vector<float> before(filter->coefficients(), filter->coefficients() + 5);
    filter->setFrequency(5000);
    EXPECT_EQ(std::vector<float>(filter->coefficients(), filter->coefficients() + 5), before);
    // The same Q as before still triggers the computation, which now picks up the 5000 Hz.
    filter->setQ(0.7f);
    EXPECT_NE(std::vector<float>(filter->coefficients(), filter->coefficients() + 5), before);
}

TEST(Biquad, HistoryCarriesAcrossCallsPerChannel) {
    auto whole = configured<BQPeakingEQFilter>(44100, 300, 2, 5);
    auto split = configured<BQPeakingEQFilter>(44100, 300, 2, 5);
    auto input = noise(512);
    auto a = input, b = input;
    whole->filterContiguousData(a.data(), 512, 0);
    // Channel 1 in between must not disturb channel 0's history.
    auto other = noise(50, 7);
    // 100 and 412 frames make up the same 512 as the single call, so the results must match
    // exactly.
    split->filterContiguousData(b.data(), 100, 0);
    split->filterContiguousData(other.data(), 50, 1);
    split->filterContiguousData(b.data() + 100, 412, 0);
    EXPECT_EQ(a, b);
}

TEST(Biquad, BandAtFrequencyZeroPassesItsInputThrough) {
    // A real lowpass at 0 Hz would silence the signal; at zero or below the band must leave each
    // sample untouched.
    for (float frequency : {0.0f, -10.0f}) {
        auto filter = configured<BQLowpassFilter>(44100, frequency, 0.7f, 0);
        auto input = noise(256);
        auto output = input;
        filter->filterContiguousData(output.data(), 256, 0);
        EXPECT_EQ(output, input) << frequency;
    }
}

TEST(Biquad, FrequenciesNearNyquistStayStableAtLowRates) {
    std::vector<std::string> lines;
    Foundation::setLogSink([&](const std::string& line) { lines.push_back(line); });
    // 10 kHz at 16 kHz lies above Nyquist; the filters run at 0.45 x the rate instead.
    auto shelf = configured<BQHighShelvingFilter>(16000, 10000, 0.9f, 5);
    auto lowpass = configured<BQLowpassFilter>(16000, 10000, 0.8f, 0);
    auto input = noise(16000);
    lowpass->filterContiguousData(input.data(), 16000, 0);
    shelf->filterContiguousData(input.data(), 16000, 0);
    Foundation::setLogSink(nullptr);
    // No line means the stability check accepted both filters.
    EXPECT_TRUE(lines.empty());
    for (float sample : input) {
        ASSERT_TRUE(std::isfinite(sample));
        ASSERT_LT(std::fabs(sample), 4);
    }
    // The limit is 7200 Hz, so omega is about 2.83; the requested 10 kHz would have given 3.93.
    EXPECT_NEAR(shelf->omega(), 0.45f * 2 * M_PI, 1e-5);
}

TEST(Biquad, UnstableDenominatorIsLogged) {
    std::vector<std::string> lines;
    Foundation::setLogSink([&](const std::string& line) { lines.push_back(line); });
    BQNotchFilter notch(48000);
    notch.setFrequency(0.0001f); // cos(omega) rounds to 1: the poles sit on the unit circle
    notch.setQ(0.1f);
    Foundation::setLogSink(nullptr);
    // With the cosine at 1, |a1| and 1 + a2 both come to 2 / (1 + alpha), so the strict inequality
    // fails. The two lines appear once, from setQ.
    EXPECT_EQ(lines, (std::vector<std::string>{"|a1| < 1 + a2 ", "Warning: a1 is unstable"}));
}
