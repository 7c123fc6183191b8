/*
 * Mixes the input with a delay network's output, tuned by seven parameters that setParameter
 * stores as atomics. process compares the stored values with the snapshot in applied_ and calls
 * configure when one that shapes the network differs; mix and gain are read afresh on each call.
 * prepare has to run before process gives any effect, and the two must not overlap, as they share
 * the buffers.
 */
#include "AudioGraph/DSP/TwoDecayReverb.h"

#include "AudioGraph/DSP/ReverbLines.h"

#include <algorithm>
#include <cmath>

namespace AudioGraph::DSP {

TwoDecayReverb::Range TwoDecayReverb::range(uint32_t parameter) {
    static constexpr Range ranges[parameterCount] = {
        {0, 100, 100},   {-20, 20, 0},       {0.0001f, 1, 0.008f}, {0.0001f, 1, 0.05f},
        {0.001f, 20, 1}, {0.001f, 20, 0.5f}, {1, 1000, 1},
    };
    // An unknown index gets the last range: 9 reads the entry of randomizeReflections.
    return ranges[std::min(parameter, parameterCount - 1)];
}

TwoDecayReverb::TwoDecayReverb() {
    for (uint32_t p = 0; p < parameterCount; ++p)
        values_[p] = range(p).initial;
}

bool TwoDecayReverb::setParameter(uint32_t parameter, float value) {
    if (parameter >= parameterCount)
        return false;
    // NaN counts as handled for a known parameter, but the old value stays, since std::clamp would
    // pass it on.
    if (std::isnan(value))
        return true;
    const Range r = range(parameter);
    values_[parameter].store(std::clamp(value, r.minimum, r.maximum), std::memory_order_relaxed);
    return true;
}

float TwoDecayReverb::parameter(uint32_t parameter) const {
    return parameter < parameterCount ? values_[parameter].load(std::memory_order_relaxed) : 0.0f;
}

void TwoDecayReverb::prepare(double sampleRate, uint32_t maximumFrames) {
    sampleRate_ = sampleRate;
    network_.prepare(uint32_t(std::ceil(range(maxDelayTime).maximum * sampleRate)) +
                     ReverbNetwork::lineCount + 1);
    wetLeft_.assign(maximumFrames, 0.0f);
    wetRight_.assign(maximumFrames, 0.0f);
    // Line lengths in frames depend on the sample rate, so the next process call has to configure
    // even if no parameter changed.
    configured_ = false;
}

double TwoDecayReverb::tailTime(double maxDelayTime, double decayAt0Hz, double decayAtNyquist) {
    return maxDelayTime + std::max(decayAt0Hz, decayAtNyquist);
}

void TwoDecayReverb::reset() {
    network_.reset();
}

void TwoDecayReverb::configure() {
    // Everything below works from this snapshot, so a value set meanwhile differs from applied_
    // and is picked up by the next process call.
    for (uint32_t p = 0; p < parameterCount; ++p)
        applied_[p] = values_[p].load(std::memory_order_relaxed);
    const auto lengths =
        spreadLineLengths(applied_[minDelayTime] * sampleRate_, applied_[maxDelayTime] * sampleRate_,
                          uint32_t(applied_[randomizeReflections]));
    network_.setLengths(lengths);
    for (uint32_t n = 0; n < ReverbNetwork::lineCount; ++n) {
        const LossFilter loss = twoDecayLossFilter(network_.lengths()[n], sampleRate_,
                                                   applied_[decayTimeAt0Hz], applied_[decayTimeAtNyquist]);
        network_.setLossFilter(n, loss.b0, loss.a1);
    }
    configured_ = true;
}

void TwoDecayReverb::process(float* left, float* right, uint32_t frames) {
    // Without buffers the input stays as it is; the piece size below would also be 0 and the loop
    // would never end.
    if (wetLeft_.empty())
        return;
    bool changed = !configured_;
    // Starts after gain, since mix and gain need no new lengths or loss filters.
    for (uint32_t p = gain + 1; p < parameterCount && !changed; ++p)
        changed = values_[p].load(std::memory_order_relaxed) != applied_[p];
    if (changed)
        configure();
    const float mix = parameter(dryWetMix) / 100.0f;
    const auto wetGain = float(std::pow(10.0, parameter(gain) / 20.0));

    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = std::min<uint32_t>(frames - done, uint32_t(wetLeft_.size()));
        float* l = left + done;
        float* r = right + done;
        network_.process(l, r, wetLeft_.data(), wetRight_.data(), n);
        for (uint32_t i = 0; i < n; ++i) {
            // A mix of 25 percent gives 0.75 of the dry sample plus 0.25 of the scaled wet one.
            l[i] += (wetLeft_[i] * wetGain - l[i]) * mix;
            r[i] += (wetRight_[i] * wetGain - r[i]) * mix;
        }
        done += n;
    }
}

} // namespace AudioGraph::DSP
