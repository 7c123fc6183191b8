// Every filter of the graph kit under the values a careless caller or a broken file can hand it:
// the sections stay stable, and a sample that is not finite spoils no more than its own block.
#include "AudioGraph/DSP/BiquadSection.h"
#include "AudioGraph/DSP/FeedbackDelay.h"
#include "AudioGraph/DSP/FeedbackReverb.h"
#include "AudioGraph/DSP/LookAheadLimiter.h"
#include "AudioGraph/DSP/ReverbNetwork.h"
#include "AudioGraph/DSP/RoomReverb.h"
#include "AudioGraph/DSP/TwoDecayReverb.h"
#include "Biquads/BiquadDesign.h"
#include "EffectSignals.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

using namespace AudioGraph::DSP;
using namespace EffectSignals;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr BiquadKind kinds[] = {BiquadKind::highPass, BiquadKind::lowPass, BiquadKind::lowShelf,
                                BiquadKind::peaking, BiquadKind::highShelf};

// The poles of z² + a1·z + a2 lie inside the unit circle exactly when |a2| < 1 and |a1| < 1 + a2,
// so no root has to be computed. With a1 = -1.8 and a2 = 0.81 (a double pole at 0.9) the test
// reads 1.8 < 1.81 and passes; a1 = -2 and a2 = 1, a double pole on the circle, fails at |a2| < 1.
bool isStable(const BiquadCoefficients& c) {
    for (double value : {c.b0, c.b1, c.b2, c.a1, c.a2}) {
        // The b values do not move the poles, but a single one that is not finite would still ruin
        // the output, so all five are checked.
        if (!std::isfinite(value))
            return false;
    }
    return std::abs(c.a2) < 1 && std::abs(c.a1) < 1 + c.a2;
}

bool isFinite(const Stereo& block) {
    for (size_t i = 0; i < block.frames(); ++i) {
        if (!std::isfinite(block.left[i]) || !std::isfinite(block.right[i]))
            return false;
    }
    return true;
}

// Any of the kit's processors, behind one face.
struct Effect {
    std::string name;
    std::function<void(double rate, uint32_t frames)> prepare;
    std::function<void(float*, float*, uint32_t)> process;
    uint32_t latency = 0; // frames a sample takes to reach the output
};

template <typename Processor>
Effect effect(std::string name, std::shared_ptr<Processor> processor, uint32_t latency = 0) {
    // Both lambdas hold the shared pointer by value: the processor lives as long as the Effect
    // does, and copies of an Effect drive the same processor.
    return {std::move(name), [processor](double rate, uint32_t frames) { processor->prepare(rate, frames); },
            [processor](float* l, float* r, uint32_t n) { processor->process(l, r, n); }, latency};
}

// The settings make the processors remember for long: low, sharply tuned sections and feedback
// asked for at 1. A bad value caught in such a memory would show up in many later blocks. Each
// section gets all four parameters, whatever its kind.
std::vector<Effect> everyEffect() {
    std::vector<Effect> effects;
    for (BiquadKind kind : kinds) {
        auto section = std::make_shared<BiquadSection>(kind);
        section->setFrequency(12);
        section->setResonance(40);
        section->setGain(10);
        section->setQ(2);
        effects.push_back(effect("biquad " + std::to_string(int(kind)), section));
    }
    auto delay = std::make_shared<FeedbackDelay>();
    delay->setTime(0.05f);
    delay->setFeedback(1);
    effects.push_back(effect("delay", delay));
    auto feedback = std::make_shared<FeedbackReverb>();
    feedback->setFeedback(1);
    feedback->setBalance(0.5f);
    effects.push_back(effect("feedback reverb", feedback));
    auto twoDecay = std::make_shared<TwoDecayReverb>();
    twoDecay->setParameter(TwoDecayReverb::dryWetMix, 50);
    effects.push_back(effect("two-decay reverb", twoDecay));
    auto room = std::make_shared<RoomReverb>();
    room->setVoicing(8); // the longest pre-delay
    effects.push_back(effect("cathedral", room));
    auto limiter = std::make_shared<LookAheadLimiter>();
    // Prepared here already so that the latency can be read, with the same rate and block size the
    // test passes to prepare again later; a different rate there could make the stored number
    // wrong.
    limiter->prepare(48000, 512);
    effects.push_back(effect("limiter", limiter, limiter->latencyFrames()));
    return effects;
}

} // namespace

// The nested lists multiply to 12 × 13 × 8 × 9 × 5 = 56160 designs. ASSERT ends the test at the
// first unstable one, and the message names the full combination.
TEST(HostileValueTests, EveryBiquadDesignIsStableForAnyValueAtAnyRate) {
    for (double rate :
         {-48000.0, 0.0, 1e-300, 1.0, 8000.0, 44100.0, 96000.0, 384000.0, 768000.0, 1e12, kInf, kNaN}) {
        // Two of the frequencies follow the rate: 0.495 × rate is just under Nyquist (21829.5 Hz
        // at 44100) and the rate itself is well past it. For an infinite or NaN rate they become
        // infinite or NaN too.
        for (double frequency :
             {-kInf, -1.0, 0.0, 1e-30, 0.001, 1.0, 10.0, 1000.0, 0.495 * rate, rate, 1e30, kInf, kNaN}) {
            for (double gainDb : {-kInf, -200.0, -100.0, 0.0, 20.0, 200.0, kInf, kNaN}) {
                for (double q : {-1.0, 0.0, 1e-30, 0.01, 0.707, 70.7, 1e30, kInf, kNaN}) {
                    for (BiquadKind kind : kinds) {
                        ASSERT_TRUE(isStable(designBiquad(kind, rate, frequency, gainDb, q)))
                            << "kind " << int(kind) << ", rate " << rate << ", frequency " << frequency
                            << ", gain " << gainDb << " dB, Q " << q;
                    }
                }
            }
        }
    }
}

TEST(HostileValueTests, SectionsStayBoundedForAnyParameterAtEveryRate) {
    const float values[] = {-float(kInf), -1e30f, 0.0f, 1e-30f, 1e30f, float(kInf), float(kNaN)};
    for (double rate : {8000.0, 44100.0, 96000.0, 384000.0}) {
        for (BiquadKind kind : kinds) {
            for (float value : values) {
                // A new section for each combination, so no filter state left by one value can
                // hide or cause a failure with the next. The one value goes into all four
                // parameters at once.
                BiquadSection section(kind);
                section.setFrequency(value);
                section.setResonance(value);
                section.setGain(value);
                section.setQ(value);
                section.prepare(rate, 512);
                ASSERT_TRUE(isStable(section.targetCoefficients())) << int(kind) << " at " << value;
                // Stable target coefficients alone do not prove that the running section behaves,
                // so a quarter of a second of noise goes through it as well: 2000 frames at 8000
                // Hz, 96000 at 384000 Hz.
                Stereo signal = noise(size_t(rate / 4), 0.5);
                run(section, signal);
                ASSERT_TRUE(isFinite(signal)) << int(kind) << " at " << value;
                // A loose bound, 2000 times the 0.5 asked of the noise: it leaves room for strong
                // boosts and resonance and still catches a section that runs away.
                EXPECT_LT(peak(signal), 1e3) << int(kind) << " at " << value;
            }
        }
    }
}

TEST(HostileValueTests, NonFiniteSamplesSpoilNoMoreThanTheirOwnBlock) {
    constexpr uint32_t block = 512;
    for (Effect& e : everyEffect()) {
        SCOPED_TRACE(e.name);
        e.prepare(48000, block);
        const Stereo source = noise(block, 0.5);
        // Each call works on a new copy of the same noise, because the processors write in place;
        // the bad samples therefore enter only in the hostile call. They sit on both channels, the
        // last of them at frame 300.
        const auto runBlock = [&](bool hostile) {
            Stereo signal = source;
            if (hostile) {
                signal.left[100] = float(kNaN);
                signal.right[200] = float(kInf);
                signal.left[300] = -float(kInf);
            }
            e.process(signal.left.data(), signal.right.data(), block);
            return signal;
        };
        // Twenty clean blocks, about 0.21 s, fill the delay lines and show that the effect is
        // finite before anything bad goes in.
        for (int n = 0; n < 20; ++n)
            ASSERT_TRUE(isFinite(runBlock(false)));
        // The hostile block's own output is not judged. The last bad sample leaves at frame 300 +
        // latency, so the loop below discards that many whole blocks more: none for a latency of
        // 0, three for one of 1500 (1800 / 512).
        runBlock(true);
        // A processor that delays its input still has to let the samples themselves out.
        for (uint32_t n = 0; n < (300 + e.latency) / block; ++n)
            runBlock(false);
        int spoiled = 0;
        // 400 blocks are about 4.3 s, time for a value kept in a feedback path to come round again
        // and again. Counting instead of asserting lets a failure tell how many blocks were hit.
        for (int n = 0; n < 400; ++n)
            spoiled += !isFinite(runBlock(false));
        EXPECT_EQ(spoiled, 0);
    }
}

TEST(HostileValueTests, ReverbLossFiltersLoseEnergyOnEveryPass) {
    // Each line's one-pole loss filter, as the float members run it, must stay below unity gain
    // at every frequency, or the network's tail grows instead of dying away. The extremes: the
    // longest line at the highest rate with the longest decay at 0 Hz and the shortest at Nyquist.
    for (double rate : {8000.0, 44100.0, 96000.0, 384000.0, 768000.0}) {
        for (double seconds : {0.0, 0.0001, 0.05, 1.0}) {
            // A line has at least one frame: 0 s gives 1 instead of 0, and 0.0001 s at 8000 Hz
            // rounds from 0.8 to 1.
            const double length = std::max(1.0, std::round(seconds * rate));
            for (auto [decayAtZero, decayAtNyquist] :
                 {std::pair{20.0, 0.001}, {0.001, 20.0}, {20.0, 20.0}, {0.001, 0.001}, {1.0, 0.5}}) {
                const LossFilter loss = twoDecayLossFilter(length, rate, decayAtZero, decayAtNyquist);
                const double b0 = loss.b0, a1 = loss.a1;
                // Checked first because the two gains divide by 1 - a1 and 1 + a1. With |a1| < 1 a
                // one-pole filter's gain only rises or only falls from 0 Hz to Nyquist, so the two
                // ends bound everything between them.
                ASSERT_LT(std::abs(a1), 1.0) << length << " frames at " << rate;
                EXPECT_LT(b0 / (1 - a1), 1.0) << "at 0 Hz, " << length << " frames at " << rate;
                EXPECT_LT(std::abs(b0 / (1 + a1)), 1.0) << "at Nyquist, " << length << " frames at " << rate;
            }
        }
    }
}
