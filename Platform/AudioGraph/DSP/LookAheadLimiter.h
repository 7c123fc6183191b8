#pragma once

#include "AudioGraph/DSP/StereoVector.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace AudioGraph::DSP {

// A look-ahead peak limiter that holds a ceiling below full scale. The gain is linked across the
// channels.
//
// The detector estimates the peak between samples as well (four times oversampled), so the
// reconstructed output stays near the ceiling too. The required gain is held over the attack time,
// then averaged over it, so the gain ramps down linearly and reaches its lowest value exactly when
// the loud sample leaves the delay line; after that it recovers exponentially with the decay time as
// its time constant. The delay line is sized for the longest attack, so the latency does not depend
// on the attack time.
//
// Attack 0.001…0.03 s (default 0.012), decay 0.001…0.06 s (default 0.024), pre-gain −40…40 dB
// (default 0).
class LookAheadLimiter {
public:
    // The ceiling of the mastering chain. The margin below full scale covers what the four-times
    // oversampled detector misses of the peaks between samples near Nyquist.
    static constexpr float defaultCeiling = 0.9441f; // −0.5 dBFS
    static constexpr double maximumAttack = 0.03;

    // Every output sample, and every peak between samples the detector sees, stays at or below
    // `ceiling` (a linear level in 0…1).
    explicit LookAheadLimiter(float ceiling = defaultCeiling) : ceiling_(ceiling) {}
    float ceiling() const { return ceiling_; }

    void setAttackTime(float seconds);
    void setDecayTime(float seconds);
    void setPreGain(float decibels);
    float attackTime() const { return attack_.load(std::memory_order_relaxed); }
    float decayTime() const { return decay_.load(std::memory_order_relaxed); }
    float preGain() const { return preGain_.load(std::memory_order_relaxed); }

    void prepare(double sampleRate, uint32_t maximumFrames);
    void process(float* left, float* right, uint32_t frames);
    void reset();

    // Frames between an input sample and the output sample it becomes; fixed once prepared.
    uint32_t latencyFrames() const { return latency_; }
    // The gain applied to the last output frame (1 when not limiting).
    float currentGain() const { return float(envelope_); }

private:
    static constexpr uint32_t detectorTaps = 8;
    static constexpr uint32_t phases = 4;

    // The three passes of one step of frames: the pre-gained input into the history and its
    // required gains; the gain that follows them, per frame; the delayed input times that gain.
    void detect(const float* left, const float* right, uint32_t frames, float& gain, float gainStep);
    void followGain(uint32_t frames, double release);
    void followEnvelope(uint32_t frames, double release);
    void applyGain(float* left, float* right, uint32_t frames) const;
    void setAttackFrames(uint32_t frames);

    static constexpr uint32_t maximumStepFrames = 256;

    float ceiling_;
    std::atomic<float> attack_{0.012f};
    std::atomic<float> decay_{0.024f};
    std::atomic<float> preGain_{0.0f};

    double sampleRate_ = 44100;
    uint32_t latency_ = 0;
    uint32_t lookAheadMax_ = 0;
    uint32_t attackFrames_ = 1;
    float appliedPreGain_ = 1.0f;
    float appliedPreGainDb_ = 0.0f;

    // Pre-gained input, stereo, written twice (at i and i + size) so the detector reads contiguous windows.
    std::vector<double2> history_;
    uint32_t historySize_ = 0;
    // Required gain per frame, the running-minimum queue and the held gains being averaged.
    std::vector<float> required_;
    std::vector<float> queueValue_;
    std::vector<uint64_t> queueIndex_;
    std::vector<float> held_;
    uint32_t requiredMask_ = 0;
    uint64_t frame_ = 0;
    uint32_t queueHead_ = 0, queueTail_ = 0;
    double heldSum_ = 0;
    double envelope_ = 1.0;
    // The interpolation taps over the window's mirrored pairs (see detect()).
    double2 halfTaps_[detectorTaps / 2]{};
    double2 quarterSumTaps_[detectorTaps / 2]{};
    double2 quarterDifferenceTaps_[detectorTaps / 2]{};
    // Below this sample level no point between samples can reach the ceiling, so the detector skips
    // the interpolation while every sample in its window stays below it.
    double quietLevel_ = 0;
    uint32_t loudFramesInWindow_ = 0;
    // The detected peak and the gain of each frame of the step under way.
    std::vector<double> peaks_;
    std::vector<double> envelopes_;
    uint32_t stepFrames_ = 1;
};

} // namespace AudioGraph::DSP
