/*
 * Carries rendered blocks from the render thread to a handler in buffers of one fixed size.
 * capture() writes the audio into a ring and queues a mark where the timeline jumps; deliver()
 * cuts the ring into buffers, dates each from the marks and passes it to the serial queue.
 * captured_ and delivered_ count frames of the same stream, which is how a mark finds its buffer.
 */
#include "AudioGraph/BufferTap.h"

#include <algorithm>
#include <cmath>

namespace AudioGraph {

// A size of 0 is raised to 1, since deliver() would otherwise always find enough frames and loop
// on.
BufferTap::BufferTap(AVAudioNode::Pointer node, uint32_t bufferSize, Handler handler)
    : node_(std::move(node)), bufferSize_(std::max(1u, bufferSize)), handler_(std::move(handler)),
      ring_(std::max(bufferSize_ * 4, 65536u)) {}

BufferTap::~BufferTap() = default;

void BufferTap::install() {
    if (installed_.exchange(true))
        return;
    if (auto node = node_.lock())
        node->addTap(shared_from_this());
}

void BufferTap::remove() {
    if (!installed_.exchange(false))
        return;
    if (auto node = node_.lock())
        node->removeTap(shared_from_this());
}

void BufferTap::capture(RenderCycle& cycle, const StereoBlock& block) {
    if (ring_.space() < block.frames)
        return; // the deliverer is behind: drop the block
    // A mark wherever the engine's timeline does not simply continue (the first block, a restart,
    // host times set anew).
    const bool sameOrigin =
        cycle.hostOrigin == markedOrigin_ || (std::isnan(cycle.hostOrigin) && std::isnan(markedOrigin_));
    // The mark goes in before its audio, so deliver() cannot read frames whose mark is still to
    // come. When the mark queue is full the block is dropped and expectedSample_ stays, so the
    // next block tries to mark again.
    if ((cycle.sampleTime != expectedSample_ || !sameOrigin) &&
        !marks_.push(Mark{captured_, cycle.sampleTime, cycle.hostOrigin}))
        return;
    markedOrigin_ = cycle.hostOrigin;
    ring_.write(block.left, block.right, block.frames);
    captured_ += block.frames;
    expectedSample_ = cycle.sampleTime + block.frames;
    if (ring_.available() >= bufferSize_)
        cycle.eventsPending = true;
}

void BufferTap::deliver() {
    const auto node = node_.lock();
    const double rate = node && node->lastRenderTime() ? node->lastRenderTime()->sampleRate : 44100;
    while (installed_ && ring_.available() >= bufferSize_) {
        auto buffer = std::make_shared<AVFoundation::AVAudioPCMBuffer>(
            AVFoundation::AVAudioFormat::standard(rate, 2), bufferSize_);
        ring_.read(buffer->channelData(0), buffer->channelData(1), bufferSize_);
        buffer->setFrameLength(bufferSize_);
        // The time of the buffer's first frame: from the last mark at or before it.
        for (;;) {
            if (!nextMark_)
                nextMark_ = marks_.pop();
            // With buffers of 4096 frames, a mark at frame 6000 waits while the buffer from 4096
            // is dated, then dates the one from 8192 as its own sample time plus 2192.
            if (!nextMark_ || nextMark_->frame > delivered_)
                break;
            mark_ = *nextMark_;
            nextMark_.reset();
        }
        const AudioTime time = AudioTime::onTimeline(mark_.sampleTime + int64_t(delivered_ - mark_.frame),
                                                     rate, mark_.hostOrigin);
        delivered_ += bufferSize_;
        std::weak_ptr<BufferTap> weak = weak_from_this();
        // The queued work does not keep the tap alive, and it looks at installed_ again, so a
        // buffer still queued when remove() is called is not handed over.
        queue_.async([weak, buffer, time] {
            if (auto tap = weak.lock(); tap && tap->installed_)
                tap->handler_(*buffer, time);
        });
    }
}

} // namespace AudioGraph
