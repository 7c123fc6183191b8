/*
 * Measures levels on the render thread and hands them to a handler on a queue. capture() gathers
 * samples into fixed windows, publishes each finished window through atomics and flags the cycle;
 * deliver() later notices the new window count and posts the level.
 */
#include "AudioGraph/AmplitudeTap.h"

#include <algorithm>
#include <cmath>

namespace AudioGraph {

// A window holds at least one frame: with zero, capture() would take no frames and never advance.
AmplitudeTap::AmplitudeTap(AVAudioNode::Pointer node, uint32_t bufferSize, StereoMode stereoMode,
                           AnalysisMode analysisMode, Foundation::DispatchQueue* queue, Handler handler)
    : node_(std::move(node)), bufferSize_(std::max(1u, bufferSize)), stereoMode_(stereoMode),
      analysisMode_(analysisMode), queue_(queue), handler_(std::move(handler)) {}

AmplitudeTap::~AmplitudeTap() = default;

void AmplitudeTap::start() {
    if (started_.exchange(true))
        return;
    // The window is reset before the tap is installed, because from then on the render thread owns
    // these fields.
    position_ = 0;
    sumLeft_ = sumRight_ = 0;
    if (auto node = node_.lock())
        node->addTap(shared_from_this());
}

void AmplitudeTap::stop() {
    if (!started_.exchange(false))
        return;
    // Once removed from the running plan, capture() is no longer called.
    if (auto node = node_.lock())
        node->removeTap(shared_from_this());
    left_ = 0;
    right_ = 0;
}

float AmplitudeTap::amplitude() const {
    switch (stereoMode_) {
    case StereoMode::left:
        return leftAmplitude();
    case StereoMode::right:
        return rightAmplitude();
    case StereoMode::center:
        break;
    }
    return 0.5f * (leftAmplitude() + rightAmplitude());
}

void AmplitudeTap::capture(RenderCycle& cycle, const StereoBlock& block) {
    // Windows and blocks need not line up. With a window of 300 and a block of 512, the first 300
    // frames finish one window and 212 begin the next, which needs 88 more from the following
    // block.
    for (uint32_t i = 0; i < block.frames;) {
        const uint32_t take = std::min(block.frames - i, bufferSize_ - position_);
        if (analysisMode_ == AnalysisMode::rms) {
            for (uint32_t k = i; k < i + take; ++k) {
                sumLeft_ += double(block.left[k]) * block.left[k];
                sumRight_ += double(block.right[k]) * block.right[k];
            }
        } else {
            for (uint32_t k = i; k < i + take; ++k) {
                // In peak mode the sums hold the running maximum instead, so they are published
                // without division or root.
                sumLeft_ = std::max(sumLeft_, double(std::fabs(block.left[k])));
                sumRight_ = std::max(sumRight_, double(std::fabs(block.right[k])));
            }
        }
        i += take;
        position_ += take;
        if (position_ < bufferSize_)
            continue;
        const bool rms = analysisMode_ == AnalysisMode::rms;
        left_.store(float(rms ? std::sqrt(sumLeft_ / bufferSize_) : sumLeft_), std::memory_order_relaxed);
        right_.store(float(rms ? std::sqrt(sumRight_ / bufferSize_) : sumRight_), std::memory_order_relaxed);
        // Counted after the levels are stored; the release pairs with the acquire in deliver(),
        // which then sees levels at least as new as the count.
        windows_.fetch_add(1, std::memory_order_release);
        position_ = 0;
        sumLeft_ = sumRight_ = 0;
        if (handler_)
            cycle.eventsPending = true;
    }
}

void AmplitudeTap::deliver() {
    const uint64_t windows = windows_.load(std::memory_order_acquire);
    if (!handler_ || windows == deliveredWindows_ || !started_)
        return;
    // Several windows finished since the last delivery produce one call, with the latest level.
    deliveredWindows_ = windows;
    std::weak_ptr<AmplitudeTap> weak = weak_from_this();
    const float level = amplitude();
    // The weak pointer lets the tap be destroyed while the work is queued; the handler is then
    // skipped.
    queue_->async([weak, level] {
        if (auto tap = weak.lock())
            tap->handler_(level);
    });
}

} // namespace AudioGraph
