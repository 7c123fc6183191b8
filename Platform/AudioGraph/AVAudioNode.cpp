/*
 * Implements the part all graph nodes share: inputs and taps edited on the control side, atomic
 * switches and times shared with the render thread, and the default mix-then-process rendering.
 * The mutex guards the lists and the setup, and the getters return copies, so callers iterate
 * without holding it. Edits announce a topology change after the lock is released.
 */
#include "AudioGraph/AVAudioNode.h"

#include "AudioGraph/GraphTopology.h"
#include "AudioGraph/NodeTap.h"

#include <algorithm>

namespace AudioGraph {

void StereoBlock::clear() {
    std::fill_n(left, frames, 0.0f);
    std::fill_n(right, frames, 0.0f);
}

// The count comes from this block, so the other must hold at least as many frames; add() relies on
// the same.
void StereoBlock::copyFrom(const StereoBlock& other) {
    std::copy_n(other.left, frames, left);
    std::copy_n(other.right, frames, right);
}

void StereoBlock::add(const StereoBlock& other) {
    for (uint32_t i = 0; i < frames; ++i) {
        left[i] += other.left[i];
        right[i] += other.right[i];
    }
}

AVAudioNode::AVAudioNode(std::vector<Pointer> inputs) : inputs_(std::move(inputs)) {}

AVAudioNode::~AVAudioNode() = default;

std::vector<AVAudioNode::Pointer> AVAudioNode::inputs() const {
    std::lock_guard lock(mutex_);
    return inputs_;
}

void AVAudioNode::setInputs(std::vector<Pointer> inputs) {
    {
        std::lock_guard lock(mutex_);
        inputs_ = std::move(inputs);
    }
    GraphTopology::changed();
}

void AVAudioNode::start() {
    started_.store(true, std::memory_order_relaxed);
}
void AVAudioNode::stop() {
    started_.store(false, std::memory_order_relaxed);
}
void AVAudioNode::bypass() {
    started_.store(false, std::memory_order_relaxed);
}
bool AVAudioNode::isStarted() const {
    return started_.load(std::memory_order_relaxed);
}

void AVAudioNode::addTap(std::shared_ptr<NodeTap> tap) {
    {
        std::lock_guard lock(mutex_);
        // Adding a tap twice is ignored and announces no change, so it cannot be captured twice
        // per cycle.
        if (std::find(taps_.begin(), taps_.end(), tap) != taps_.end())
            return;
        taps_.push_back(std::move(tap));
    }
    GraphTopology::changed();
}

void AVAudioNode::removeTap(const std::shared_ptr<NodeTap>& tap) {
    {
        std::lock_guard lock(mutex_);
        std::erase(taps_, tap);
    }
    GraphTopology::changed();
}

std::vector<std::shared_ptr<NodeTap>> AVAudioNode::taps() const {
    std::lock_guard lock(mutex_);
    return taps_;
}

void AVAudioNode::prepareToRender(const RenderSetup& setup) {
    {
        std::lock_guard lock(mutex_);
        // An unchanged setup skips prepare(), so repeated calls do not make a node rebuild its
        // buffers.
        if (prepared_ && setup.sampleRate == setup_.sampleRate &&
            setup.maximumFrames == setup_.maximumFrames && setup.synchronousReads == setup_.synchronousReads)
            return;
        setup_ = setup;
        prepared_ = true;
    }
    // The lock is free by now, so an override of prepare() may call renderSetup() or inputs(),
    // which take the same non-recursive mutex.
    renderRate_ = setup.sampleRate;
    prepare(setup);
}

std::optional<AudioTime> AVAudioNode::lastRenderTime() const {
    // The acquire pairs with the release in noteRendered(), which stores the host origin first; a
    // sample seen here therefore comes with an origin at least as recent. The initial -1 means
    // nothing was rendered yet.
    const int64_t sample = lastRenderSample_.load(std::memory_order_acquire);
    if (sample < 0)
        return std::nullopt;
    return AudioTime::onTimeline(sample, renderRate_.load(),
                                 lastRenderHostOrigin_.load(std::memory_order_relaxed));
}

RenderSetup AVAudioNode::renderSetup() const {
    std::lock_guard lock(mutex_);
    return setup_;
}

void AVAudioNode::render(RenderCycle&, const StereoBlock* inputs, size_t inputCount, StereoBlock& output) {
    if (inputCount == 0) {
        output.clear();
    } else {
        // Copying the first input overwrites whatever the output buffer held, so no clearing is
        // needed before the others are added.
        output.copyFrom(inputs[0]);
        for (size_t i = 1; i < inputCount; ++i)
            output.add(inputs[i]);
    }
    if (isStarted())
        process(output);
}

} // namespace AudioGraph
