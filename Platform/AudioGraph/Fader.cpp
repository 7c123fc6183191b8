/*
 * Multiplies each channel by its own atomic gain, which process reads once per block, so a change
 * made during a block is heard from the next one, as a step.
 */
#include "AudioGraph/Fader.h"

#include <cmath>

namespace AudioGraph {

Fader::Fader(AVAudioNode::Pointer input, float gain) : AVAudioNode({std::move(input)}) {
    // A non-finite initial gain falls back to unity for both channels.
    left_ = std::isfinite(gain) ? gain : 1.0f;
    right_ = left_.load();
}

void Fader::setGain(float gain) {
    setLeftGain(gain);
    setRightGain(gain);
}

void Fader::setLeftGain(float gain) {
    if (std::isfinite(gain))
        left_.store(gain, std::memory_order_relaxed);
}

void Fader::setRightGain(float gain) {
    if (std::isfinite(gain))
        right_.store(gain, std::memory_order_relaxed);
}

void Fader::process(StereoBlock& block) {
    const float left = leftGain();
    const float right = rightGain();
    for (uint32_t i = 0; i < block.frames; ++i) {
        block.left[i] *= left;
        block.right[i] *= right;
    }
}

} // namespace AudioGraph
