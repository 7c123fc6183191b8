#pragma once

#include "AudioGraph/AVAudioNode.h"

namespace AudioGraph {

// Sums its inputs and scales the sum by its volume. Inputs can be added and removed while audio runs.
class Mixer final : public AVAudioNode {
public:
    static constexpr float defaultVolume = 1.0f;

    explicit Mixer(std::vector<AVAudioNode::Pointer> inputs = {}, float volume = defaultVolume);

    void addInput(AVAudioNode::Pointer input);
    void removeInput(const AVAudioNode::Pointer& input);
    bool hasInput(const AVAudioNode::Pointer& input) const;

    // A non-finite volume is ignored.
    void setVolume(float volume);
    float volume() const { return volume_.load(std::memory_order_relaxed); }

protected:
    void process(StereoBlock& block) override;

private:
    std::atomic<float> volume_;
};

} // namespace AudioGraph
