#pragma once

#include "AudioGraph/AVAudioNode.h"

namespace AudioGraph {

// Scales its input by a gain per channel (linear factors). A non-finite gain is ignored.
class Fader final : public AVAudioNode {
public:
    explicit Fader(AVAudioNode::Pointer input, float gain = 1.0f);

    // Both channels.
    void setGain(float gain);
    float gain() const { return leftGain(); }
    void setLeftGain(float gain);
    void setRightGain(float gain);
    float leftGain() const { return left_.load(std::memory_order_relaxed); }
    float rightGain() const { return right_.load(std::memory_order_relaxed); }

protected:
    void process(StereoBlock& block) override;

private:
    std::atomic<float> left_;
    std::atomic<float> right_;
};

} // namespace AudioGraph
