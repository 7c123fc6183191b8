#pragma once

#include "AudioGraph/DSP/StereoVector.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// The look-ahead limiter as it was computed frame by frame, every step of the frame in one loop:
// the reference the block-wise limiter is compared with.
namespace PerSampleReference {

using AudioGraph::DSP::double2;
using AudioGraph::DSP::loadFrame;
using AudioGraph::DSP::splat;
using AudioGraph::DSP::storeFrame;

class PerSampleLimiter {
public:
    // Every output sample stays at or below this level. The margin below full scale covers what the
    // four-times oversampled detector misses of the peaks between samples near Nyquist.
    static constexpr float ceiling = 0.9441f; // −0.5 dBFS
    static constexpr double maximumAttack = 0.03;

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

    void setAttackFrames(uint32_t frames);
    float requiredGain(uint32_t position) const;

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
    double2 taps_[phases - 1][detectorTaps]{};
    // Below this sample level no point between samples can reach the ceiling, so the detector skips
    // the interpolation while every sample in its window stays below it.
    double quietLevel_ = 0;
    uint32_t loudFramesInWindow_ = 0;
};

namespace detail {

inline double windowedSinc(double d, double halfWidth) {
    if (std::abs(d) >= halfWidth)
        return 0.0;
    const double window = 0.5 * (1.0 + std::cos(std::numbers::pi * d / halfWidth));
    const double sinc = d == 0.0 ? 1.0 : std::sin(std::numbers::pi * d) / (std::numbers::pi * d);
    return sinc * window;
}

inline double2 abs2(double2 v) {
    return v < 0.0 ? -v : v;
}

} // namespace detail

inline void PerSampleLimiter::setAttackTime(float seconds) {
    if (!std::isnan(seconds))
        attack_.store(std::clamp(seconds, 0.001f, float(maximumAttack)), std::memory_order_relaxed);
}
inline void PerSampleLimiter::setDecayTime(float seconds) {
    if (!std::isnan(seconds))
        decay_.store(std::clamp(seconds, 0.001f, 0.06f), std::memory_order_relaxed);
}
inline void PerSampleLimiter::setPreGain(float decibels) {
    if (!std::isnan(decibels))
        preGain_.store(std::clamp(decibels, -40.0f, 40.0f), std::memory_order_relaxed);
}

inline void PerSampleLimiter::prepare(double sampleRate, uint32_t) {
    sampleRate_ = sampleRate;
    lookAheadMax_ = std::max(1u, uint32_t(std::lround(maximumAttack * sampleRate)));
    // The detector looks at the sample half its window back, so the audio waits that much longer.
    latency_ = lookAheadMax_ + detectorTaps / 2;
    historySize_ = std::bit_ceil(latency_ + detectorTaps + 1);
    history_.assign(2 * size_t(historySize_), double2{});
    const uint32_t ringSize = std::bit_ceil(2 * lookAheadMax_ + 2);
    requiredMask_ = ringSize - 1;
    required_.assign(ringSize, 1.0f);
    queueValue_.assign(ringSize, 1.0f);
    queueIndex_.assign(ringSize, 0);
    held_.assign(ringSize, 1.0f);

    double largestGain = 1;
    for (uint32_t p = 1; p < phases; ++p) {
        const double at = detectorTaps / 2 - 1 + double(p) / phases;
        double sum = 0, absoluteSum = 0;
        double taps[detectorTaps];
        for (uint32_t j = 0; j < detectorTaps; ++j)
            sum += taps[j] = detail::windowedSinc(at - j, detectorTaps / 2);
        for (uint32_t j = 0; j < detectorTaps; ++j) {
            taps_[p - 1][j] = splat(taps[j] / sum);
            absoluteSum += std::abs(taps[j] / sum);
        }
        largestGain = std::max(largestGain, absoluteSum);
    }
    quietLevel_ = ceiling / largestGain;
    reset();
}

inline void PerSampleLimiter::reset() {
    std::fill(history_.begin(), history_.end(), double2{});
    std::fill(required_.begin(), required_.end(), 1.0f);
    std::fill(held_.begin(), held_.end(), 1.0f);
    frame_ = 0;
    loudFramesInWindow_ = 0;
    queueHead_ = queueTail_ = 0;
    envelope_ = 1.0;
    appliedPreGainDb_ = preGain();
    appliedPreGain_ = float(std::pow(10.0, appliedPreGainDb_ / 20.0));
    attackFrames_ = 0;
    setAttackFrames(std::clamp(uint32_t(std::lround(attackTime() * sampleRate_)), 1u, lookAheadMax_));
}

// Rebuilds the running minimum and the average for a new attack length. The average restarts from
// the lowest gain still in flight, which can only limit harder for a moment, never less.
inline void PerSampleLimiter::setAttackFrames(uint32_t frames) {
    attackFrames_ = frames;
    queueHead_ = queueTail_ = 0;
    float lowest = 1.0f;
    for (float value : required_)
        lowest = std::min(lowest, value);
    std::fill(held_.begin(), held_.end(), lowest);
    heldSum_ = double(lowest) * attackFrames_;
    envelope_ = std::min(envelope_, double(lowest));
}

inline void PerSampleLimiter::process(float* left, float* right, uint32_t frames) {
    if (history_.empty())
        return;
    const uint32_t attack = std::clamp(uint32_t(std::lround(attackTime() * sampleRate_)), 1u, lookAheadMax_);
    if (attack != attackFrames_)
        setAttackFrames(attack);
    const double release = 1.0 - std::exp(-1.0 / (double(decayTime()) * sampleRate_));

    const float preGainDb = preGain();
    float gain = appliedPreGain_, gainStep = 0;
    if (preGainDb != appliedPreGainDb_ && frames > 0) {
        const auto target = float(std::pow(10.0, preGainDb / 20.0));
        gainStep = (target - gain) / float(frames);
        appliedPreGain_ = target;
        appliedPreGainDb_ = preGainDb;
    }

    const uint32_t historyMask = historySize_ - 1;
    const uint32_t mask = requiredMask_;
    const uint32_t window = attackFrames_;
    // Required gains enter the running minimum late by what the attack is shorter than the longest
    // one, so the output lines up with the fixed delay of the audio.
    const uint32_t feedDelay = lookAheadMax_ - attackFrames_;
    const double inverseWindow = 1.0 / window;
    double envelope = envelope_;
    double heldSum = heldSum_;
    uint64_t k = frame_;
    uint32_t head = queueHead_, tail = queueTail_;
    uint32_t loud = loudFramesInWindow_;
    const double quietLevel = quietLevel_;

    for (uint32_t i = 0; i < frames; ++i, ++k) {
        gain += gainStep;
        const double2 x = loadFrame(left, right, i) * splat(gain);
        const uint32_t h = uint32_t(k) & historyMask;
        history_[h] = x;
        history_[h + historySize_] = x;

        // Peak of the sample half a window back and of three points between it and the next.
        const double2* w = &history_[h + historySize_ - (detectorTaps - 1)];
        double2 peak = detail::abs2(w[detectorTaps / 2 - 1]);
        const double2 magnitude = detail::abs2(x);
        if (std::max(magnitude[0], magnitude[1]) > quietLevel)
            loud = detectorTaps;
        if (loud > 0) {
            --loud;
            for (uint32_t p = 0; p < phases - 1; ++p) {
                double2 value = taps_[p][0] * w[0];
                for (uint32_t j = 1; j < detectorTaps; ++j)
                    value += taps_[p][j] * w[j];
                peak = peak > detail::abs2(value) ? peak : detail::abs2(value);
            }
        }
        const double largest = std::max(peak[0], peak[1]);
        required_[uint32_t(k) & mask] = largest > ceiling ? float(ceiling / largest) : 1.0f;

        // Running minimum over the last window + 1 required gains.
        const float value = required_[uint32_t(k - feedDelay) & mask];
        while (head != tail && queueValue_[(tail - 1) & mask] >= value)
            --tail;
        queueValue_[tail & mask] = value;
        queueIndex_[tail & mask] = k;
        ++tail;
        if (queueIndex_[head & mask] + window < k)
            ++head;
        const float heldValue = queueValue_[head & mask];

        // Moving average of the held gains: a linear ramp down to each minimum.
        heldSum += double(heldValue) - double(held_[uint32_t(k - window) & mask]);
        held_[uint32_t(k) & mask] = heldValue;
        const double smoothed = heldSum * inverseWindow;
        envelope = smoothed < envelope ? smoothed : envelope + (smoothed - envelope) * release;

        const double2 out =
            history_[((uint32_t(k) - latency_) & historyMask) + historySize_] * splat(envelope);
        storeFrame(left, right, i, out);
    }
    envelope_ = envelope;
    heldSum_ = heldSum;
    frame_ = k;
    queueHead_ = head;
    queueTail_ = tail;
    loudFramesInWindow_ = loud;
}

} // namespace PerSampleReference
