/*
 * Produces repeating echoes from one circular line per channel. For each frame process() reads the
 * line at a fractional distance behind the write position, low-passes what it read, mixes that
 * into the output and writes it back with the dry input. The setters store clamped atomics that
 * process() loads once per block, while the delay glides frame by frame. prepare() must run first,
 * as it sizes the lines.
 */
#include "AudioGraph/DSP/FeedbackDelay.h"

#include "AudioGraph/DSP/StereoVector.h"
#include "AudioGraph/DSP/TailTime.h"
#include "Biquads/DenormalGuard.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace AudioGraph::DSP {
namespace {
// Even a feedback of 1 loses half a percent per pass, so echoes die away, halving in about 138
// passes.
constexpr float maximumLoopGain = 0.995f;
constexpr double glideSeconds = 0.05;
} // namespace

void FeedbackDelay::setTime(float seconds) {
    if (!std::isnan(seconds))
        time_.store(std::clamp(seconds, 0.0f, float(maximumTime)), std::memory_order_relaxed);
}
void FeedbackDelay::setFeedback(float share) {
    if (!std::isnan(share))
        feedback_.store(std::clamp(share, 0.0f, 1.0f), std::memory_order_relaxed);
}
void FeedbackDelay::setLowPassCutoff(float hertz) {
    if (!std::isnan(hertz))
        cutoff_.store(std::clamp(hertz, 10.0f, 22050.0f), std::memory_order_relaxed);
}
void FeedbackDelay::setDryWetMix(float percent) {
    if (!std::isnan(percent))
        mix_.store(std::clamp(percent, 0.0f, 100.0f), std::memory_order_relaxed);
}

void FeedbackDelay::prepare(double sampleRate, uint32_t maximumFrames) {
    sampleRate_ = sampleRate;
    // A power of two lets mask_ wrap an index with a single AND. The size exceeds the longest
    // delay, so a read never reaches past the oldest frame.
    const auto size = std::bit_ceil(uint32_t(std::ceil(maximumTime * sampleRate)) + maximumFrames + 4);
    left_.assign(size, 0.0f);
    right_.assign(size, 0.0f);
    mask_ = size - 1;
    // The share of the remaining distance covered per frame: about 0.00045 at 44100 Hz, which
    // closes 63 % of a change in 50 ms.
    glide_ = 1.0 - std::exp(-1.0 / (glideSeconds * sampleRate));
    reset();
}

// This is the same loop gain that process() applies, so the two have to change together.
double FeedbackDelay::tailTime() const {
    // A time of 0 still echoes a frame later; a millisecond stands for it at any rate.
    return loopTailTime(std::max(double(time()), 0.001), double(feedback()) * maximumLoopGain);
}

void FeedbackDelay::reset() {
    std::fill(left_.begin(), left_.end(), 0.0f);
    std::fill(right_.begin(), right_.end(), 0.0f);
    write_ = 0;
    // A negative delay means none is in use yet; the next block starts right at its target without
    // a glide.
    currentDelay_ = -1;
    lowLeft_ = lowRight_ = 0;
}

void FeedbackDelay::process(float* left, float* right, uint32_t frames) {
    // Before prepare() there is no line, and the input passes through untouched.
    if (left_.empty())
        return;
    Biquads::DenormalGuard guard;
    // The line reads at least one frame back, so a time of 0 is the shortest possible echo.
    const double targetDelay = std::max(1.0, double(time()) * sampleRate_);
    if (currentDelay_ < 0)
        currentDelay_ = targetDelay;
    const float loopGain = feedback() * maximumLoopGain;
    const float mix = dryWetMix() / 100.0f;
    // Just below Nyquist, whatever was asked for above it.
    const double cutoff = std::min(double(lowPassCutoff()), 0.49 * sampleRate_);
    // The share of the old low-pass state kept per frame. A cut-off of 22050 Hz at 44100 Hz is
    // lowered to 21609 Hz and gives about 0.046; lower cut-offs give values nearer 1.
    const float smoothing = float(std::exp(-2.0 * std::numbers::pi * cutoff / sampleRate_));

    double delay = currentDelay_;
    float lowLeft = lowLeft_, lowRight = lowRight_;
    uint32_t write = write_;
    float written = 0; // not a finite number once anything written into the line was not

    for (uint32_t i = 0; i < frames; ++i) {
        // Moving the read position gradually avoids the click that a sudden jump in the line would
        // make.
        delay += (targetDelay - delay) * glide_;
        // Adding the line's size keeps the position positive for the unsigned cast. With a size of
        // 8, write at 2 and a delay of 3.25, it is 6.75: a quarter of slot 6 plus three quarters
        // of slot 7.
        const double position = double(write) - delay + double(mask_ + 1);
        const auto whole = uint32_t(position);
        const float fraction = float(position - double(whole));
        const uint32_t a = whole & mask_, b = (whole + 1) & mask_;
        const float delayedLeft = left_[a] + (left_[b] - left_[a]) * fraction;
        const float delayedRight = right_[a] + (right_[b] - right_[a]) * fraction;
        lowLeft = delayedLeft + (lowLeft - delayedLeft) * smoothing;
        lowRight = delayedRight + (lowRight - delayedRight) * smoothing;
        const float dryLeft = left[i], dryRight = right[i];
        // The slot is written after the read. At the shortest delay of one frame it is read as b,
        // but with a weight of 0. The filtered signal is what returns, so each pass loses more
        // treble.
        left_[write] = dryLeft + lowLeft * loopGain;
        right_[write] = dryRight + lowRight * loopGain;
        // Infinity and NaN survive further additions, so one test after the loop covers the whole
        // block.
        written += left_[write] + right_[write];
        left[i] = dryLeft + (lowLeft - dryLeft) * mix;
        right[i] = dryRight + (lowRight - dryRight) * mix;
        write = (write + 1) & mask_;
    }
    currentDelay_ = delay;
    lowLeft_ = lowLeft;
    lowRight_ = lowRight;
    write_ = write;
    // Such a value would echo for good: the line starts again from silence.
    if (!std::isfinite(written))
        reset();
}

} // namespace AudioGraph::DSP
