/*
 * Edits the input list by copying it, changing the copy and handing it to setInputs(), and applies
 * one gain to the block it is given. The volume is a relaxed atomic, so setVolume() may run while
 * process() reads it.
 */
#include "AudioGraph/Mixer.h"

#include <algorithm>
#include <cmath>

namespace AudioGraph {

Mixer::Mixer(std::vector<AVAudioNode::Pointer> inputs, float volume)
    : AVAudioNode(std::move(inputs)), volume_(std::isfinite(volume) ? volume : defaultVolume) {}

void Mixer::addInput(AVAudioNode::Pointer input) {
    auto current = inputs();
    if (!input || std::find(current.begin(), current.end(), input) != current.end())
        return;
    current.push_back(std::move(input));
    setInputs(std::move(current));
}

void Mixer::removeInput(const AVAudioNode::Pointer& input) {
    auto current = inputs();
    const auto before = current.size();
    std::erase(current, input);
    // setInputs() is called only when something was erased, so removing an input that is not
    // connected changes nothing.
    if (current.size() != before)
        setInputs(std::move(current));
}

bool Mixer::hasInput(const AVAudioNode::Pointer& input) const {
    const auto current = inputs();
    return std::find(current.begin(), current.end(), input) != current.end();
}

void Mixer::setVolume(float volume) {
    if (std::isfinite(volume))
        volume_.store(volume, std::memory_order_relaxed);
}

void Mixer::process(StereoBlock& block) {
    // Read once, so the whole block gets the same gain even if the volume changes meanwhile.
    const float volume = this->volume();
    if (volume == 1.0f)
        return;
    for (uint32_t i = 0; i < block.frames; ++i) {
        block.left[i] *= volume;
        block.right[i] *= volume;
    }
}

} // namespace AudioGraph
