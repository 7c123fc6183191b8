/*
 * Feeds test signals through a look-ahead limiter at 48 kHz and checks its ceiling, its
 * transparency, its recovery and its parameter ranges. A test that processes sound sets the
 * parameters, calls prepare and only then reads the latency or processes. The limiter works in
 * place and keeps its state from call to call, so each test case starts with a new one. Output
 * frame i belongs to input frame i - latency, and the tests that compare the two or time the gain
 * shift their indices by that amount.
 */
#include "AudioGraph/DSP/LookAheadLimiter.h"
#include "EffectSignals.h"

#include <gtest/gtest.h>

#include <functional>

using AudioGraph::DSP::LookAheadLimiter;
using namespace EffectSignals;

namespace {

constexpr double rate = 48000;

// The reconstructed peak, from the signal upsampled 16 times with a long windowed sinc.
double truePeak(const std::vector<float>& x) {
    constexpr int factor = 16, half = 32;
    double peakValue = 0;
    // The margin of 32 samples at both ends keeps x[n + k] inside the signal for k from -31 to 32.
    // A signal of 64 samples or fewer is not measured at all and gives 0.
    for (size_t n = half; n + half < x.size(); ++n) {
        for (int p = 0; p < factor; ++p) {
            const double t = double(n) + double(p) / factor;
            double value = 0;
            for (int k = -half + 1; k <= half; ++k) {
                const double d = t - double(n + k);
                // A Hann window that reaches zero at a distance of 32 samples, so the cut-off sinc
                // fades out instead of ending in a step.
                const double window = 0.5 * (1 + std::cos(std::numbers::pi * d / half));
                // At d = 0 the sinc is 0 / 0, hence the explicit 1. At p = 0 it vanishes at every
                // other sample, so the samples themselves count towards the peak too.
                value += x[n + k] * (d == 0 ? 1.0 : std::sin(std::numbers::pi * d) / (std::numbers::pi * d)) *
                         window;
            }
            peakValue = std::max(peakValue, std::abs(value));
        }
    }
    return peakValue;
}

} // namespace

TEST(LimiterDSPTests, OutputNeverExceedsFullScaleOnNastyInputs) {
    const size_t frames = size_t(rate / 2);
    struct Case {
        const char* name;
        float preGain;
        std::function<Stereo()> make;
        bool bandLimited = false;
    };
    const Case cases[] = {
        {"full-scale square", 0,
         [&] {
             Stereo s(frames);
             // The sign flips every 40 frames, which makes a 600 Hz square at 48 kHz.
             for (size_t i = 0; i < frames; ++i)
                 s.left[i] = s.right[i] = (i / 40) % 2 ? 1.0f : -1.0f;
             return s;
         }},
        {"clipped noise driven 20 dB", 20,
         [&] {
             Stereo s = noise(frames, 1.0);
             for (auto* c : {&s.left, &s.right})
                 for (float& v : *c)
                     v = std::clamp(v * 3, -1.0f, 1.0f);
             return s;
         }},
        {"single-sample spikes", 12,
         [&] {
             Stereo s(frames);
             // The right channel spikes one frame after the left, so the channels ask for
             // reduction at different moments. The step of 997 is odd, so the left spikes
             // alternate in sign. The last i is 23031, which keeps i + 1 inside the 24000 frames.
             for (size_t i = 100; i < frames; i += 997)
                 s.left[i] = (i % 2 ? 1.0f : -1.0f), s.right[i + 1] = 0.9f;
             return s;
         }},
        {"20 kHz sine at 48 kHz", 6, [&] { return sine(20000, rate, frames, 1.0, 0.26); }, true},
        {"40 dB into a quiet sine", 40, [&] { return sine(997, rate, frames, 0.05); }},
    };
    for (const Case& c : cases) {
        LookAheadLimiter limiter;
        limiter.setPreGain(c.preGain);
        limiter.prepare(rate, 512);
        Stereo signal = c.make();
        run(limiter, signal, 333);
        EXPECT_LE(peak(signal), 1.0) << c.name;
        // The ceiling gets a relative slack of 1e-6 for float rounding; full scale above gets
        // none.
        EXPECT_LE(peak(signal), LookAheadLimiter::defaultCeiling * (1 + 1e-6)) << c.name;
        // A band-limited signal stays below full scale between the samples as well.
        // Once past its abrupt (broadband) onset, a band-limited signal stays below full scale
        // between the samples as well.
        if (c.bandLimited) {
            // At 20 kHz a cycle has only 2.4 samples, so the samples alone can miss the crests.
            // The first 4800 frames, 0.1 s, are left out.
            EXPECT_LE(truePeak({signal.left.begin() + 4800, signal.left.end()}), 1.0) << c.name;
        }
        for (float v : signal.left)
            ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(LimiterDSPTests, QuietInputPassesUnchangedAfterTheConstantLatency) {
    const Stereo input = noise(20000, 0.5);
    uint32_t firstLatency = 0;
    for (float attack : {0.001f, 0.012f, 0.03f}) {
        LookAheadLimiter limiter;
        limiter.setAttackTime(attack);
        limiter.prepare(rate, 512);
        if (!firstLatency)
            firstLatency = limiter.latencyFrames();
        EXPECT_EQ(limiter.latencyFrames(), firstLatency);
        // 0.03 s, or 1440 frames, is the longest attack the limiter accepts. The latency covers it
        // even when a shorter one is set, so changing the attack does not shift the sound in time.
        EXPECT_GE(limiter.latencyFrames(), uint32_t(0.03 * rate));
        Stereo output = input;
        run(limiter, output);
        const uint32_t latency = limiter.latencyFrames();
        for (size_t i = latency; i < input.frames(); ++i)
            ASSERT_NEAR(output.left[i], input.left[i - latency], 1e-6);
    }
}

TEST(LimiterDSPTests, GainReductionRecoversWithTheDecayTime) {
    for (float decay : {0.01f, 0.024f, 0.06f}) {
        LookAheadLimiter limiter;
        limiter.setDecayTime(decay);
        limiter.prepare(rate, 512);
        // Loud DC asks for a gain of a quarter of the ceiling; then a quiet level needs none.
        const size_t loud = 19200, total = loud + size_t(0.5 * rate);
        Stereo signal(total);
        for (size_t i = 0; i < total; ++i)
            signal.left[i] = signal.right[i] = i < loud ? 4.0f : 0.25f;
        std::vector<float> gains(total);
        for (size_t i = 0; i < total; ++i) {
            // One frame per call, because currentGain tells only the gain after the last call;
            // larger blocks would leave holes in the curve.
            limiter.process(&signal.left[i], &signal.right[i], 1);
            gains[i] = limiter.currentGain();
        }
        // The loud stretch is held at its ceiling once the dip at its onset (the step reads a little
        // higher between the samples) has recovered.
        const uint32_t latency = limiter.latencyFrames();
        // The loud part leaves the limiter at loud + latency. 2000 frames earlier is still 17200
        // frames past its onset, about six times the longest decay tested.
        EXPECT_NEAR(gains[loud + latency - 2000], LookAheadLimiter::defaultCeiling / 4.0, 1e-4);
        // After the hold and the linear ramp of the attack length, the reduction falls exponentially.
        const size_t recoveryStart = loud + latency + uint32_t(0.012 * rate) + 16;
        // Dividing by the reduction at the start cancels its depth, so only the time constant
        // counts: about 0.368 should remain after one decay time and 0.050 after three.
        const auto reductionAfter = [&](double seconds) {
            return (1.0 - gains[recoveryStart + size_t(seconds * rate)]) / (1.0 - gains[recoveryStart]);
        };
        EXPECT_NEAR(reductionAfter(decay), std::exp(-1.0), 0.05) << decay;
        EXPECT_NEAR(reductionAfter(3 * decay), std::exp(-3.0), 0.02) << decay;
    }
}

TEST(LimiterDSPTests, ParametersClampToTheirRanges) {
    LookAheadLimiter limiter;
    EXPECT_EQ(limiter.attackTime(), 0.012f);
    EXPECT_EQ(limiter.decayTime(), 0.024f);
    // Each setter gets a value outside its range, and the getter must return the nearest limit
    // exactly: 0.5 s of attack becomes 0.03 s.
    limiter.setAttackTime(0.5f);
    limiter.setDecayTime(0);
    limiter.setPreGain(-60);
    EXPECT_EQ(limiter.attackTime(), 0.03f);
    EXPECT_EQ(limiter.decayTime(), 0.001f);
    EXPECT_EQ(limiter.preGain(), -40.0f);
}
