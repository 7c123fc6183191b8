#pragma once

#include "AudioGraph/DSP/ReverbNetwork.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace AudioGraph::DSP {

// A feedback-delay-network reverb with fixed line lengths: feedback 0…1 is the gain of one pass
// through a line (default 0.6; kept just below 1 inside, so the tail always dies away), cut-off
// 12…20000 Hz of the low-pass in every line (default 4000), balance 0…1 is the wet share
// (default 1).
class FeedbackReverb {
public:
    void setFeedback(float gain);
    void setCutoffFrequency(float hertz);
    void setBalance(float share);
    float feedback() const { return feedback_.load(std::memory_order_relaxed); }
    float cutoffFrequency() const { return cutoff_.load(std::memory_order_relaxed); }
    float balance() const { return balance_.load(std::memory_order_relaxed); }

    void prepare(double sampleRate, uint32_t maximumFrames);
    void process(float* left, float* right, uint32_t frames);
    void reset();

    // Seconds after the input stops until the tail has fallen 60 dB, at the feedback now.
    double tailTime() const;

private:
    void configure(float feedback, float cutoff);

    std::atomic<float> feedback_{0.6f};
    std::atomic<float> cutoff_{4000.0f};
    std::atomic<float> balance_{1.0f};
    float appliedFeedback_ = -1, appliedCutoff_ = -1;
    double sampleRate_ = 44100;
    ReverbNetwork network_;
    std::vector<float> wetLeft_, wetRight_;
};

} // namespace AudioGraph::DSP
