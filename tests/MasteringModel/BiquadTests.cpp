/*
 * Drives the equaliser filters through their setters, then examines the coefficients they run or
 * the samples they return. A filter takes its gain and frequency first and designs its
 * coefficients when Q is set, so that order matters throughout. Some tests check the shape of the
 * response and the formulas behind it, others check stability over extreme inputs, history between
 * calls and what happens when a band cannot be designed. A captured log shows whether a design was
 * reported as unstable.
 */
#include "MasteringModel/Biquads/BQFilters.h"

#include "Foundation/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace MasteringModel;

namespace {

// The seed wraps modulo 2^32, so a given seed gives the same samples on every run. Its upper 24
// bits fit a float exactly and, divided by 2^24, give values from -0.5 up to but not including
// 0.5.
std::vector<float> noise(size_t frames, uint32_t seed = 1) {
    std::vector<float> samples(frames);
    for (auto& sample : samples) {
        seed = seed * 1664525u + 1013904223u;
        sample = float(seed >> 8) / float(1 << 24) - 0.5f;
    }
    return samples;
}

// Walks the length of `a`, so `b` must be at least as long. Two empty inputs differ by 0.
double maxDifference(const std::vector<float>& a, const std::vector<float>& b) {
    double worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        worst = std::max(worst, std::fabs(double(a[i]) - double(b[i])));
    }
    return worst;
}

template <typename Kind> std::unique_ptr<Kind> configured(float rate, float frequency, float q, float gain) {
    auto filter = std::make_unique<Kind>(rate);
    filter->setG(gain);
    filter->setFrequency(frequency);
    // Q comes last because setting it computes the coefficients from the gain and frequency
    // already stored.
    filter->setQ(q);
    return filter;
}

using MakeFilter = std::function<std::unique_ptr<BQDSP>(float rate)>;

template <typename Kind> MakeFilter maker() {
    return [](float rate) { return std::make_unique<Kind>(rate); };
}

// The position in this table is the kind number printed when the stability sweep fails, so
// reordering it changes what that number refers to.
const MakeFilter kEveryKind[] = {
    maker<BQPeakingEQFilter>(), maker<BQLowShelvingFilter>(),       maker<BQHighShelvingFilter>(),
    maker<BQLowpassFilter>(),   maker<BQHighpassFilter>(),          maker<BQBandpassFilter>(),
    maker<BQNotchFilter>(),     maker<BQBandpassQPeakGainFilter>(), maker<BQAllpassFilter>(),
};

// The coefficients the filter runs are finite and put both poles inside the unit circle.
bool isStable(const BQDSP& filter) {
    const auto* c = filter.coefficients();
    for (int i = 0; i < 5; ++i) {
        if (!std::isfinite(c[i])) {
            return false;
        }
    }
    // The coefficients are stored as b0, b1, b2, a1, a2, already divided by a0. The comparisons
    // are strict, so a pole on the unit circle counts as unstable. A double pole at 0.9 has a1
    // -1.8 and a2 0.81 and passes, as 1.8 < 1.81; a1 -2 with a2 0.99 fails, as 2 is not below
    // 1.99.
    const double a1 = c[3], a2 = c[4];
    return std::fabs(a2) < 1 && std::fabs(a1) < 1 + a2;
}

// The filter's gain in dB at `frequency`, from the coefficients it runs.
double gainAt(const BQDSP& filter, double frequency) {
    const auto* c = filter.coefficients();
    // This is one sample of delay, z^-1, at the given frequency. At 0 Hz it is 1, so the gain
    // there is the sum of the b terms over 1 + a1 + a2.
    const std::complex<double> z = std::polar(1.0, -2 * M_PI * frequency / filter.samplingRate());
    const std::complex<double> numerator = double(c[0]) + double(c[1]) * z + double(c[2]) * z * z;
    const std::complex<double> denominator = 1.0 + double(c[3]) * z + double(c[4]) * z * z;
    return 20 * std::log10(std::abs(numerator / denominator));
}

} // namespace

TEST(Biquad, EveryKindIsStableForEveryValueAtEveryRate) {
    // The rates the plug-in accepts, with frequencies, Qs and gains from the ports' ranges and far
    // beyond them; single precision puts the poles of a low band on or outside the unit circle.
    std::vector<std::string> lines;
    Foundation::setLogSink([&](const std::string& line) { lines.push_back(line); });
    constexpr float inf = std::numeric_limits<float>::infinity(),
                    nan = std::numeric_limits<float>::quiet_NaN();
    for (float rate : {1000.0f, 8000.0f, 44100.0f, 48000.0f, 96000.0f, 384000.0f, 768000.0f}) {
        for (float frequency :
             {-inf,  -1.0f, 0.0f,   1e-30f,  0.0001f,      0.001f,      0.1f, 1.0f,  3.0f, 8.0f, 10.0f,
              20.0f, 40.0f, 150.0f, 1000.0f, 0.45f * rate, 0.5f * rate, rate, 1e30f, inf,  nan}) {
            for (float q : {nan, -1.0f, 0.0f, 1e-30f, 0.01f, 0.1f, 0.8f, 4.0f, 100.0f, 1e30f, inf}) {
                for (float gain : {nan, -inf, -1e30f, -60.0f, -10.0f, 0.0f, 10.0f, 60.0f, 1e30f, inf}) {
                    // A new filter for every combination, so no coefficients carry over from the
                    // one before. The sweep makes 7 x 21 x 11 x 10 x 9 = 145530 of them.
                    for (const auto& make : kEveryKind) {
                        auto filter = make(rate);
                        filter->setG(gain);
                        filter->setFrequency(frequency);
                        filter->setQ(q);
                        ASSERT_TRUE(isStable(*filter))
                            << "rate " << rate << ", frequency " << frequency << ", Q " << q << ", gain "
                            << gain << ", kind " << (&make - kEveryKind);
                    }
                }
            }
        }
    }
    Foundation::setLogSink(nullptr);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST(Biquad, LowBandsAtHighRatesKeepTheirShape) {
    // Where single precision cannot hold a low band, the filter is designed in double and sounds as
    // asked: a peaking band's gain at its centre, a low shelf's gain at 0 Hz, a high-pass's -3 dB
    // at its cut-off (Q 1/sqrt 2).
    const std::pair<float, std::vector<float>> cases[] = {{44100, {10, 12.5f, 20, 24}},
                                                          {96000, {10, 20, 40, 50}},
                                                          {384000, {10, 20, 40, 150}},
                                                          {768000, {10, 20, 40, 150}}};
    for (const auto& [rate, frequencies] : cases) {
        for (float frequency : frequencies) {
            SCOPED_TRACE(std::to_string(frequency) + " Hz at " + std::to_string(rate));
            auto peaking = configured<BQPeakingEQFilter>(rate, frequency, 2, 10);
            EXPECT_NEAR(gainAt(*peaking, frequency), 10, 0.01);
            auto shelf = configured<BQLowShelvingFilter>(rate, frequency, 0.8f, -10);
            EXPECT_NEAR(gainAt(*shelf, 0), -10, 0.01);
            auto highpass = configured<BQHighpassFilter>(rate, frequency, float(M_SQRT1_2), 0);
            // At its cut-off a high-pass has an amplitude equal to Q, here 1/sqrt 2, and 20 log10
            // of that is -3.0103 dB.
            EXPECT_NEAR(gainAt(*highpass, frequency), -3.0103, 0.01);
        }
    }
}

TEST(Biquad, BandsBelowTheLowestFrequencyRunAtIt) {
    auto lowest = configured<BQPeakingEQFilter>(384000, 10, 4, 5);
    // All of these are above 0 and below 10 Hz, so they must give exactly the coefficients of 10
    // Hz. A frequency of 0 or less is a different case and passes the signal through.
    for (float frequency : {1e-30f, 0.001f, 1.0f, 9.99f}) {
        auto low = configured<BQPeakingEQFilter>(384000, frequency, 4, 5);
        EXPECT_EQ(std::vector<double>(low->coefficients(), low->coefficients() + 5),
                  std::vector<double>(lowest->coefficients(), lowest->coefficients() + 5))
            << frequency;
    }
}

TEST(Biquad, PeakingAtZeroDecibelsPassesTheSignal) {
    auto filter = configured<BQPeakingEQFilter>(48000, 1000, 1, 0);
    const auto* c = filter->coefficients();
    // At 0 dB the amplitude A is 1, so 1 + alpha A equals 1 + alpha / A. Numerator and denominator
    // become the same polynomial, which makes b0 1, b1 equal to a1 and b2 equal to a2.
    EXPECT_FLOAT_EQ(c[0], 1);
    EXPECT_FLOAT_EQ(c[2], c[4]);
    EXPECT_FLOAT_EQ(c[1], c[3]);
    auto input = noise(2048);
    auto output = input;
    filter->filterContiguousData(output.data(), uint32_t(output.size()), 0);
    EXPECT_LT(maxDifference(input, output), 1e-5);
}

TEST(Biquad, GainKindsUseTheAmplitudeTenToTheGainOverForty) {
    auto peaking = configured<BQPeakingEQFilter>(48000, 1000, 1, 6);
    // A is about 1.413. The gain at the centre is A squared, about 1.995, which is the 6 dB asked
    // for.
    const double A = std::pow(10.0, 6.0 / 40.0);
    // b0 / a2 of a peaking filter: (1 + alpha A) / (1 - alpha / A) only holds for the right A.
    const double alpha = peaking->alpha();
    EXPECT_NEAR(peaking->coefficients()[0], (1 + alpha * A) / (1 + alpha / A), 1e-6);
    EXPECT_NEAR(peaking->coefficients()[4], (1 - alpha / A) / (1 + alpha / A), 1e-6);
}

TEST(Biquad, ShelfSlopeTermIsTheSquareRootOfAOverQTimesTheSine) {
    // a0 - a2 of a low shelf is twice the slope term.
    for (float q : {0.25f, 1.0f, 4.0f}) {
        auto shelf = configured<BQLowShelvingFilter>(48000, 200, q, 6);
        const double A = std::pow(10.0, 6.0 / 40.0);
        const double slope = std::sqrt(A / q) * std::sin(shelf->omega());
        // The stored a2 has been divided by a0, so it is multiplied back before the difference is
        // taken. For Q 4 the expected term is sqrt(1.413 / 4) x sin(0.0262), about 0.0156; for Q
        // 0.25 it is four times that.
        const double a2 = shelf->coefficients()[4] * shelf->a0();
        EXPECT_NEAR((shelf->a0() - a2) / 2, slope, 1e-5) << "Q " << q;
    }
    auto one = configured<BQHighShelvingFilter>(48000, 5000, 1, 6);
    auto four = configured<BQHighShelvingFilter>(48000, 5000, 4, 6);
    const auto term = [](const BQDSP& f) { return (f.a0() - f.coefficients()[4] * f.a0()) / 2; };
    // Q enters under a square root, so four times the Q halves the term.
    EXPECT_NEAR(term(*four), 0.5 * term(*one), 1e-5);
}

TEST(Biquad, CoefficientsWaitForQAndFrequencyAloneChangesNothing) {
    auto filter = std::make_unique<BQHighpassFilter>(48000);
    filter->setG(3);
    filter->setFrequency(1000);
    auto silent = noise(64);
    // Before the first setQ there are no designed coefficients, and the output is silence rather
    // than the input.
    filter->filterContiguousData(silent.data(), 64, 0);
    for (float sample : silent) {
        EXPECT_EQ(sample, 0);
    }
    filter->setQ(0.7f);
    const std::vector<float> before(filter->coefficients(), filter->coefficients() + 5);
    // The new frequency is only stored. The running coefficients stay as they were until setQ is
    // called again, even with the same Q.
    filter->setFrequency(5000);
    EXPECT_EQ(std::vector<float>(filter->coefficients(), filter->coefficients() + 5), before);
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
    // The first 100 and the remaining 412 samples make up the same 512 the other filter handles at
    // once. If history were lost at the join or shared with channel 1, the exact comparison would
    // fail.
    split->filterContiguousData(b.data(), 100, 0);
    split->filterContiguousData(other.data(), 50, 1);
    split->filterContiguousData(b.data() + 100, 412, 0);
    EXPECT_EQ(a, b);
}

TEST(Biquad, BandAtFrequencyZeroPassesItsInputThrough) {
    for (float frequency : {0.0f, -10.0f}) {
        auto filter = configured<BQLowpassFilter>(44100, frequency, 0.7f, 0);
        auto input = noise(256);
        auto output = input;
        filter->filterContiguousData(output.data(), 256, 0);
        // Compared without tolerance, because passing through must leave the samples untouched.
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
    // Removed before the assertions in the loop below, since they can return early while the sink
    // refers to a local vector.
    Foundation::setLogSink(nullptr);
    EXPECT_TRUE(lines.empty());
    for (float sample : input) {
        ASSERT_TRUE(std::isfinite(sample));
        ASSERT_LT(std::fabs(sample), 4);
    }
    // 0.45 x 16000 is 7200 Hz, so omega is 0.9 pi, about 2.827, rather than the 1.25 pi that 10
    // kHz would give.
    EXPECT_NEAR(shelf->omega(), 0.45f * 2 * M_PI, 1e-5);
}

TEST(Biquad, UnstableDenominatorIsLoggedAndNeverRuns) {
    // No kind's formula gives one any more (see EveryKindIsStableForEveryValueAtEveryRate, where a
    // notch at 0.0001 Hz used to put its poles on the unit circle); a formula that does is reported
    // and the filter passes its input through rather than run it.
    class UnstableKind : public BQDSP {
    public:
        using BQDSP::BQDSP;
        void calculateCoefficients() override {
            design([](const auto& t) {
                using T = std::decay_t<decltype(t.cosw)>;
                // The order is b0, b1, b2, a0, a1, a2. The size of a2, 0.99, is within its limit,
                // but |a1| = 2 is not below 1 + a2 = 1.99. The type follows the terms passed in,
                // so the same lambda serves either precision.
                return Biquads::BiquadSextet<T>{0.5, 0, 0, 1, -2, 0.99};
            });
        }
    };
    std::vector<std::string> lines;
    Foundation::setLogSink([&](const std::string& line) { lines.push_back(line); });
    UnstableKind unstable(48000);
    unstable.setFrequency(1000);
    // Setting Q runs the design, so the log sink has to be in place before this call. It yields
    // one pair of lines, in the order checked below.
    unstable.setQ(0.1f);
    Foundation::setLogSink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"|a1| < 1 + a2 ", "Warning: a1 is unstable"}));
    auto input = noise(256);
    auto output = input;
    unstable.filterContiguousData(output.data(), 256, 0);
    // With b0 at 0.5 the rejected formula would have halved the first sample, so exact equality
    // shows it did not run.
    EXPECT_EQ(output, input);
}
