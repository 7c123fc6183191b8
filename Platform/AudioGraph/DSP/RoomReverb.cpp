/*
 * Delays the stereo input by a short pre-delay, runs it through a delay network and mixes the
 * result with the dry signal. The setters store atomics; process compares the wanted voicing with
 * the applied one and calls configure on a mismatch, so retuning happens on the rendering thread.
 * prepare has to run first, since it sizes the buffers, and must not overlap process, which uses
 * them.
 */
#include "AudioGraph/DSP/RoomReverb.h"

#include "AudioGraph/DSP/ReverbLines.h"

#include <algorithm>
#include <cmath>

namespace AudioGraph::DSP {
namespace {

// Upper bounds for the table below, from which prepare sizes the buffers; a voicing beyond them
// needs them raised. The largest entries are 0.140 s and 0.030 s.
constexpr double longestVoicingDelay = 0.15;
constexpr double longestPreDelay = 0.04;

constexpr RoomReverb::Voicing voicings[RoomReverb::voicingCount] = {
    {0.005, 0.020, 0.002, 0.45, 0.25, -3}, // small room
    {0.008, 0.032, 0.004, 0.75, 0.40, -3}, // medium room
    {0.012, 0.050, 0.008, 1.10, 0.60, -4}, // large room
    {0.020, 0.070, 0.012, 1.80, 1.00, -5}, // medium hall
    {0.030, 0.095, 0.020, 2.60, 1.40, -6}, // large hall
    {0.003, 0.028, 0.000, 1.60, 1.30, -6}, // plate: dense and bright
    {0.010, 0.042, 0.006, 1.20, 0.70, -4}, // medium chamber
    {0.015, 0.060, 0.010, 1.70, 0.90, -5}, // large chamber
    {0.040, 0.140, 0.030, 4.50, 2.20, -8}, // cathedral
    {0.014, 0.055, 0.010, 1.30, 0.45, -4}, // large room 2: darker
    {0.018, 0.066, 0.015, 2.00, 0.80, -5}, // medium hall 2
    {0.024, 0.078, 0.018, 2.20, 1.40, -5}, // medium hall 3: brighter
    {0.036, 0.110, 0.025, 3.20, 1.20, -7}, // large hall 2
};

} // namespace

const RoomReverb::Voicing& RoomReverb::voicing(int raw) {
    return voicings[std::clamp(raw, 0, voicingCount - 1)];
}

void RoomReverb::setVoicing(int raw) {
    voicing_.store(std::clamp(raw, 0, voicingCount - 1), std::memory_order_relaxed);
}

void RoomReverb::setDryWetMix(float share) {
    // std::clamp would let NaN through, so the previous mix stays.
    if (!std::isnan(share))
        mix_.store(std::clamp(share, 0.0f, 1.0f), std::memory_order_relaxed);
}

void RoomReverb::prepare(double sampleRate, uint32_t maximumFrames) {
    sampleRate_ = sampleRate;
    network_.prepare(uint32_t(std::ceil(longestVoicingDelay * sampleRate)) + ReverbNetwork::lineCount + 1);
    const auto preSize = uint32_t(std::ceil(longestPreDelay * sampleRate)) + 1;
    preLeft_.assign(preSize, 0.0f);
    preRight_.assign(preSize, 0.0f);
    for (auto* buffer : {&wetLeft_, &wetRight_, &inLeft_, &inRight_})
        buffer->assign(maximumFrames, 0.0f);
    // No clamped voicing equals -1, so the next process call configures even for an unchanged
    // voicing, whose lengths in frames depend on the sample rate.
    applied_ = -1;
    reset();
}

double RoomReverb::tailTime() const {
    // For the cathedral: 0.030 + 0.140 + 4.50 = 4.67 s.
    const Voicing& v = voicing(currentVoicing());
    return v.preDelay + v.longestDelay + std::max(v.decayLow, v.decayHigh);
}

void RoomReverb::reset() {
    network_.reset();
    std::fill(preLeft_.begin(), preLeft_.end(), 0.0f);
    std::fill(preRight_.begin(), preRight_.end(), 0.0f);
    preWrite_ = 0;
}

void RoomReverb::configure(int raw) {
    const Voicing& v = voicing(raw);
    network_.reset();
    network_.setLengths(
        spreadLineLengths(v.shortestDelay * sampleRate_, v.longestDelay * sampleRate_, uint32_t(raw) + 1));
    for (uint32_t n = 0; n < ReverbNetwork::lineCount; ++n) {
        const LossFilter loss =
            twoDecayLossFilter(network_.lengths()[n], sampleRate_, v.decayLow, v.decayHigh);
        network_.setLossFilter(n, loss.b0, loss.a1);
    }
    // Stays below the ring size, so the read position in process cannot pass the oldest sample.
    preDelayFrames_ =
        std::min(uint32_t(std::lround(v.preDelay * sampleRate_)), uint32_t(preLeft_.size()) - 1);
    wetGain_ = float(std::pow(10.0, v.wetLevel / 20.0));
    applied_ = raw;
}

void RoomReverb::process(float* left, float* right, uint32_t frames) {
    if (wetLeft_.empty())
        return;
    const int raw = currentVoicing();
    if (raw != applied_)
        configure(raw);
    const float mix = dryWetMix();
    const auto preSize = uint32_t(preLeft_.size());
    float entering = 0; // not a finite number once anything that entered the pre-delay was not

    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = std::min<uint32_t>(frames - done, uint32_t(wetLeft_.size()));
        float* l = left + done;
        float* r = right + done;
        for (uint32_t i = 0; i < n; ++i) {
            preLeft_[preWrite_] = l[i];
            preRight_[preWrite_] = r[i];
            entering += l[i] + r[i];
            // Adding the ring size first keeps the unsigned difference from wrapping: in a ring of
            // 8, writing at 2 with a delay of 3 reads at 7. The write comes before the read, so a
            // pre-delay of 0 returns the current sample.
            uint32_t read = preWrite_ + preSize - preDelayFrames_;
            if (read >= preSize)
                read -= preSize;
            inLeft_[i] = preLeft_[read];
            inRight_[i] = preRight_[read];
            if (++preWrite_ == preSize)
                preWrite_ = 0;
        }
        network_.process(inLeft_.data(), inRight_.data(), wetLeft_.data(), wetRight_.data(), n);
        for (uint32_t i = 0; i < n; ++i) {
            l[i] += (wetLeft_[i] * wetGain_ - l[i]) * mix;
            r[i] += (wetRight_[i] * wetGain_ - r[i]) * mix;
        }
        done += n;
    }
    // One bad sample would otherwise keep circulating in the network. The clearing follows the
    // whole call, so this call's output may still carry it.
    if (!std::isfinite(entering))
        reset();
}

} // namespace AudioGraph::DSP
