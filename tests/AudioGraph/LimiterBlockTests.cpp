// The block-wise limiter against the frame-by-frame reference it replaced: the same output within
// 1e-6 on seconds of noise, whatever the block sizes and however the parameters move meanwhile.
#include "AudioGraph/DSP/LookAheadLimiter.h"
#include "EffectSignals.h"
#include "PerSampleLimiter.h"

#include <gtest/gtest.h>

#include <functional>

using AudioGraph::DSP::LookAheadLimiter;
using namespace EffectSignals;

namespace {

constexpr double rate = 44100;
constexpr double tolerance = 1e-6;

// A parameter change made before the block that starts at `frame`.
struct Change {
    size_t frame;
    std::function<void(LookAheadLimiter&, PerSampleReference::PerSampleLimiter&)> apply;
};

struct Case {
    const char* name;
    double amplitude;
    float preGain;
    std::vector<uint32_t> blocks; // block sizes, repeated until the signal ends
    std::vector<Change> changes;
    double sampleRate = rate;
};

template <typename Limiter> void setAll(Limiter& limiter, float attack, float decay, float preGain) {
    limiter.setAttackTime(attack);
    limiter.setDecayTime(decay);
    limiter.setPreGain(preGain);
}

} // namespace

TEST(LimiterBlockTests, BlockwiseOutputMatchesTheFrameByFrameReference) {
    const size_t frames = size_t(3 * rate);
    const auto everything = [](float attack, float decay, float preGain) {
        return [=](LookAheadLimiter& ours, PerSampleReference::PerSampleLimiter& reference) {
            setAll(ours, attack, decay, preGain);
            setAll(reference, attack, decay, preGain);
        };
    };
    const Case cases[] = {
        {"noise limited hard", 0.5, 12, {512}, {}},
        {"quiet noise left alone", 0.05, 0, {4096}, {}},
        {"noise driven 20 dB, one frame at a time", 1.0, 20, {1}, {}},
        {"blocks longer than the limiter's own steps", 0.7, 6, {10000, 3, 65536}, {}},
        {"uneven blocks while the parameters move",
         0.6,
         8,
         {777, 64, 1500},
         {{size_t(0.5 * rate), everything(0.001f, 0.06f, 14)},
          {size_t(1.2 * rate), everything(0.03f, 0.001f, -3)},
          {size_t(2.0 * rate), everything(0.02f, 0.01f, 24)}}},
        // The history is shortest at low rates: a step must not overwrite frames it still delays.
        {"8 kHz, long blocks", 0.8, 10, {4096}, {}, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookAheadLimiter ours;
        PerSampleReference::PerSampleLimiter reference;
        ours.setPreGain(c.preGain);
        reference.setPreGain(c.preGain);
        ours.prepare(c.sampleRate, 512);
        reference.prepare(c.sampleRate, 512);
        Stereo mine = noise(frames, c.amplitude, 11);
        Stereo theirs = mine;

        size_t done = 0, nextChange = 0;
        double largestDifference = 0;
        for (size_t b = 0; done < frames; ++b) {
            while (nextChange < c.changes.size() && c.changes[nextChange].frame <= done)
                c.changes[nextChange++].apply(ours, reference);
            const auto n = uint32_t(std::min<size_t>(c.blocks[b % c.blocks.size()], frames - done));
            ours.process(mine.left.data() + done, mine.right.data() + done, n);
            reference.process(theirs.left.data() + done, theirs.right.data() + done, n);
            ASSERT_NEAR(ours.currentGain(), reference.currentGain(), tolerance) << "after frame " << done + n;
            done += n;
        }
        for (size_t i = 0; i < frames; ++i) {
            largestDifference = std::max(largestDifference, double(std::abs(mine.left[i] - theirs.left[i])));
            largestDifference =
                std::max(largestDifference, double(std::abs(mine.right[i] - theirs.right[i])));
        }
        EXPECT_LE(largestDifference, tolerance);
        // The case limited where it meant to: the comparison is not of two silent outputs.
        EXPECT_GT(peak(mine), 0.01);
    }
}
