/*
 * Mixes a reverb into a stereo block in place, running the delay network into separate wet buffers
 * and then cross-fading towards them. The setters store clamped values in atomics, which process()
 * reads once per block, rebuilding the loss filters only when feedback or cut-off has changed.
 * prepare() must come first, since it sizes the network and the wet buffers.
 */
#include "AudioGraph/DSP/FeedbackReverb.h"

#include "AudioGraph/DSP/TailTime.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AudioGraph::DSP {
namespace {
// Mutually prime lengths at 44.1 kHz (about 44 to 93 ms), scaled to the sample rate.
constexpr uint32_t lengthsAt44k[ReverbNetwork::lineCount] = {1931, 2473, 2767, 3217, 3557, 3907, 4127, 2143};
constexpr float maximumPassGain = 0.998f;
} // namespace

// A NaN is dropped because std::clamp would pass it through, and it would then compare unequal to
// the applied value at every block.
void FeedbackReverb::setFeedback(float gain) {
    if (!std::isnan(gain))
        feedback_.store(std::clamp(gain, 0.0f, 1.0f), std::memory_order_relaxed);
}
void FeedbackReverb::setCutoffFrequency(float hertz) {
    if (!std::isnan(hertz))
        cutoff_.store(std::clamp(hertz, 12.0f, 20000.0f), std::memory_order_relaxed);
}
void FeedbackReverb::setBalance(float share) {
    if (!std::isnan(share))
        balance_.store(std::clamp(share, 0.0f, 1.0f), std::memory_order_relaxed);
}

void FeedbackReverb::prepare(double sampleRate, uint32_t maximumFrames) {
    sampleRate_ = sampleRate;
    std::array<uint32_t, ReverbNetwork::lineCount> lengths{};
    uint32_t longest = 0;
    for (uint32_t n = 0; n < ReverbNetwork::lineCount; ++n) {
        // At 48000 Hz, for example, 1931 becomes 2102 frames.
        lengths[n] = std::max(1u, uint32_t(std::lround(lengthsAt44k[n] * sampleRate / 44100.0)));
        longest = std::max(longest, lengths[n]);
    }
    // The network clamps lengths to its capacity, so the capacity has to be set before them.
    network_.prepare(longest);
    network_.setLengths(lengths);
    wetLeft_.assign(maximumFrames, 0.0f);
    wetRight_.assign(maximumFrames, 0.0f);
    // The setters cannot store a negative value, so the next process() call is bound to build the
    // filters.
    appliedFeedback_ = appliedCutoff_ = -1;
}

double FeedbackReverb::tailTime() const {
    // The mixing keeps the level, so the tail falls by the pass gain once per pass of its longest line.
    const uint32_t longest = *std::max_element(std::begin(lengthsAt44k), std::end(lengthsAt44k));
    return loopTailTime(longest / 44100.0, double(feedback()) * maximumPassGain);
}

void FeedbackReverb::reset() {
    network_.reset();
}

void FeedbackReverb::configure(float feedback, float cutoff) {
    // Capping the cut-off at half the sample rate suits low rates. At 44100 Hz, 4000 Hz gives
    // about 0.566, and feedback 0.6 then gives gains of about 0.599 at 0 Hz and 0.166 at Nyquist.
    const double smoothing =
        std::exp(-2.0 * std::numbers::pi * std::min(double(cutoff), 0.5 * sampleRate_) / sampleRate_);
    const double gain = feedback * maximumPassGain;
    // The low-pass y = (1 − s)·g·x + s·y[n−1]: gain g at 0 Hz, (1 − s)·g / (1 + s) at Nyquist.
    const LossFilter loss = lossFilter(gain, gain * (1.0 - smoothing) / (1.0 + smoothing));
    for (uint32_t n = 0; n < ReverbNetwork::lineCount; ++n)
        network_.setLossFilter(n, loss.b0, loss.a1);
    appliedFeedback_ = feedback;
    appliedCutoff_ = cutoff;
}

void FeedbackReverb::process(float* left, float* right, uint32_t frames) {
    // With empty buffers n would be 0 below and the loop would never end.
    if (wetLeft_.empty())
        return;
    const float feedbackNow = feedback(), cutoffNow = cutoffFrequency();
    if (feedbackNow != appliedFeedback_ || cutoffNow != appliedCutoff_)
        configure(feedbackNow, cutoffNow);
    const float mix = balance();
    for (uint32_t done = 0; done < frames;) {
        // Blocks longer than the prepared maximum are handled in pieces.
        const uint32_t n = std::min<uint32_t>(frames - done, uint32_t(wetLeft_.size()));
        float* l = left + done;
        float* r = right + done;
        network_.process(l, r, wetLeft_.data(), wetRight_.data(), n);
        for (uint32_t i = 0; i < n; ++i) {
            l[i] += (wetLeft_[i] - l[i]) * mix;
            r[i] += (wetRight_[i] - r[i]) * mix;
        }
        done += n;
    }
}

} // namespace AudioGraph::DSP
