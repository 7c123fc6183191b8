#include "AudioGraph/DSP/LookAheadLimiter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace AudioGraph::DSP {
namespace {

double windowedSinc(double d, double halfWidth) {
    if (std::abs(d) >= halfWidth)
        return 0.0;
    const double window = 0.5 * (1.0 + std::cos(std::numbers::pi * d / halfWidth));
    const double sinc = d == 0.0 ? 1.0 : std::sin(std::numbers::pi * d) / (std::numbers::pi * d);
    return sinc * window;
}

// The sign bits cleared: one instruction, where a comparison and a select take five.
double2 abs2(double2 v) {
    typedef uint64_t bits2 __attribute__((vector_size(16)));
    constexpr uint64_t magnitude = ~(uint64_t(1) << 63);
    return (double2)((bits2)v & bits2{magnitude, magnitude});
}

} // namespace

void LookAheadLimiter::setAttackTime(float seconds) {
    if (!std::isnan(seconds))
        attack_.store(std::clamp(seconds, 0.001f, float(maximumAttack)), std::memory_order_relaxed);
}
void LookAheadLimiter::setDecayTime(float seconds) {
    if (!std::isnan(seconds))
        decay_.store(std::clamp(seconds, 0.001f, 0.06f), std::memory_order_relaxed);
}
void LookAheadLimiter::setPreGain(float decibels) {
    if (!std::isnan(decibels))
        preGain_.store(std::clamp(decibels, -40.0f, 40.0f), std::memory_order_relaxed);
}

void LookAheadLimiter::prepare(double sampleRate, uint32_t) {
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
    // A step detects all its frames before it delays any: its newest frames must not take the
    // places of the oldest it still reads, in the history and in the required gains.
    stepFrames_ = std::min({maximumStepFrames, historySize_ - latency_, ringSize - lookAheadMax_ + 1});
    envelopes_.assign(stepFrames_, 1.0);
    peaks_.assign(stepFrames_, 0.0);

    double largestGain = 1;
    double taps[phases - 1][detectorTaps];
    for (uint32_t p = 1; p < phases; ++p) {
        const double at = detectorTaps / 2 - 1 + double(p) / phases;
        double sum = 0, absoluteSum = 0;
        for (uint32_t j = 0; j < detectorTaps; ++j)
            sum += taps[p - 1][j] = windowedSinc(at - j, detectorTaps / 2);
        for (uint32_t j = 0; j < detectorTaps; ++j) {
            taps[p - 1][j] /= sum;
            absoluteSum += std::abs(taps[p - 1][j]);
        }
        largestGain = std::max(largestGain, absoluteSum);
    }
    // The quarter and three-quarter phases mirror each other and the half phase mirrors itself,
    // so the detector works on the window's mirrored sums and differences.
    for (uint32_t j = 0; j < detectorTaps / 2; ++j) {
        const double quarter = taps[0][j], mirrored = taps[0][detectorTaps - 1 - j];
        quarterSumTaps_[j] = splat(quarter + mirrored);
        quarterDifferenceTaps_[j] = splat(quarter - mirrored);
        halfTaps_[j] = splat(taps[1][j]);
    }
    quietLevel_ = ceiling_ / largestGain;
    reset();
}

void LookAheadLimiter::reset() {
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
void LookAheadLimiter::setAttackFrames(uint32_t frames) {
    attackFrames_ = frames;
    queueHead_ = queueTail_ = 0;
    float lowest = 1.0f;
    for (float value : required_)
        lowest = std::min(lowest, value);
    std::fill(held_.begin(), held_.end(), lowest);
    heldSum_ = double(lowest) * attackFrames_;
    envelope_ = std::min(envelope_, double(lowest));
}

void LookAheadLimiter::process(float* left, float* right, uint32_t frames) {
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

    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = std::min(frames - done, stepFrames_);
        detect(left + done, right + done, n, gain, gainStep);
        followGain(n, release);
        applyGain(left + done, right + done, n);
        frame_ += n;
        done += n;
    }
}

void LookAheadLimiter::detect(const float* left, const float* right, uint32_t frames, float& gain,
                              float gainStep) {
    const uint32_t historyMask = historySize_ - 1;
    const uint32_t mask = requiredMask_;
    const double quietLevel = quietLevel_;
    uint32_t loud = loudFramesInWindow_;
    uint64_t k = frame_;
    float stepGain = gain;
    for (uint32_t i = 0; i < frames; ++i, ++k) {
        stepGain += gainStep;
        const double2 x = loadFrame(left, right, i) * splat(stepGain);
        const uint32_t h = uint32_t(k) & historyMask;
        history_[h] = x;
        history_[h + historySize_] = x;

        // Peak of the sample half a window back and of three points between it and the next.
        const double2* w = &history_[h + historySize_ - (detectorTaps - 1)];
        double2 peak = abs2(w[detectorTaps / 2 - 1]);
        const double2 magnitude = abs2(x);
        if (std::max(magnitude[0], magnitude[1]) > quietLevel)
            loud = detectorTaps;
        if (loud > 0) {
            --loud;
            // With a and b the quarter phase's sums over the mirrored sums and differences, the
            // quarter phase is (a + b) / 2 and the three-quarter phase (a - b) / 2: the larger of
            // their magnitudes is (|a| + |b|) / 2.
            double2 half{}, a{}, b{};
#pragma GCC unroll 4
            for (uint32_t j = 0; j < detectorTaps / 2; ++j) {
                const double2 sum = w[j] + w[detectorTaps - 1 - j];
                const double2 difference = w[j] - w[detectorTaps - 1 - j];
                half += halfTaps_[j] * sum;
                a += quarterSumTaps_[j] * sum;
                b += quarterDifferenceTaps_[j] * difference;
            }
            const double2 quarters = (abs2(a) + abs2(b)) * splat(0.5);
            peak = peak > abs2(half) ? peak : abs2(half);
            peak = peak > quarters ? peak : quarters;
        }
        peaks_[i] = std::max(peak[0], peak[1]);
    }
    gain = stepGain;
    loudFramesInWindow_ = loud;

    // The gains that bring the peaks down to the ceiling, two frames to a division.
    const double2 top = splat(ceiling_);
    k = frame_;
    uint32_t i = 0;
    for (; i + 1 < frames; i += 2, k += 2) {
        const double2 largest{peaks_[i], peaks_[i + 1]};
        const double2 reduction = largest > top ? top / largest : splat(1.0);
        required_[uint32_t(k) & mask] = float(reduction[0]);
        required_[uint32_t(k + 1) & mask] = float(reduction[1]);
    }
    if (i < frames)
        required_[uint32_t(k) & mask] = peaks_[i] > ceiling_ ? float(ceiling_ / peaks_[i]) : 1.0f;
}

void LookAheadLimiter::followGain(uint32_t frames, double release) {
    const uint32_t mask = requiredMask_;
    const uint32_t window = attackFrames_;
    // Required gains enter the running minimum late by what the attack is shorter than the longest
    // one, so the output lines up with the fixed delay of the audio.
    const uint32_t feedDelay = lookAheadMax_ - attackFrames_;
    const double inverseWindow = 1.0 / window;
    double heldSum = heldSum_;
    uint32_t head = queueHead_, tail = queueTail_;
    uint64_t k = frame_;
    for (uint32_t i = 0; i < frames; ++i, ++k) {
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
        envelopes_[i] = heldSum * inverseWindow;
    }
    heldSum_ = heldSum;
    queueHead_ = head;
    queueTail_ = tail;
    followEnvelope(frames, release);
}

// The envelope falls at once to a smoothed gain s below it and recovers towards one above it:
// e(n+1) = s < e ? s : e + (s - e) r, which is min(s, a e + r s) with a = 1 - r. Four frames on,
// that is min(m, a^4 e + c), where m and c come from the smoothed gains alone, so only one frame
// in four waits on the envelope before it.
void LookAheadLimiter::followEnvelope(uint32_t frames, double release) {
    const double keep = 1.0 - release;
    const double keep2 = keep * keep, keep3 = keep2 * keep, keep4 = keep3 * keep;
    double envelope = envelope_;
    double* gains = envelopes_.data();
    uint32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        const double s0 = gains[i], s1 = gains[i + 1], s2 = gains[i + 2], s3 = gains[i + 3];
        const double b0 = release * s0, b1 = release * s1, b2 = release * s2, b3 = release * s3;
        // Frame j's envelope is min(floor j, a^j times the envelope before the four + offset j).
        const double floor1 = s0, offset1 = b0;
        const double floor2 = std::min(s1, keep * floor1 + b1), offset2 = keep * offset1 + b1;
        const double floor3 = std::min(s2, keep * floor2 + b2), offset3 = keep * offset2 + b2;
        const double floor4 = std::min(s3, keep * floor3 + b3), offset4 = keep * offset3 + b3;
        gains[i] = std::min(floor1, keep * envelope + offset1);
        gains[i + 1] = std::min(floor2, keep2 * envelope + offset2);
        gains[i + 2] = std::min(floor3, keep3 * envelope + offset3);
        envelope = gains[i + 3] = std::min(floor4, keep4 * envelope + offset4);
    }
    for (; i < frames; ++i)
        envelope = gains[i] = std::min(gains[i], keep * envelope + release * gains[i]);
    envelope_ = envelope;
}

void LookAheadLimiter::applyGain(float* left, float* right, uint32_t frames) const {
    const uint32_t historyMask = historySize_ - 1;
    const auto delayed = uint32_t(frame_) - latency_;
    for (uint32_t i = 0; i < frames; ++i) {
        const double2 out = history_[((delayed + i) & historyMask) + historySize_] * splat(envelopes_[i]);
        storeFrame(left, right, i, out);
    }
}

} // namespace AudioGraph::DSP
