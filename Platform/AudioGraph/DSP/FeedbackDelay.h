#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace AudioGraph::DSP {

// A stereo delay with feedback through a low-pass filter. The wet signal is the low-passed delayed
// signal; a share of it is fed back into the line.
//
// Time 0…2 s (default 1; changes glide smoothly), feedback 0…1 as a share of the wet signal
// (default 0.5; the loop gain stays just below 1 so even a share of 1 dies away eventually),
// low-pass cut-off 10…22050 Hz and at most 0.49 of the sample rate (default 15000), dry/wet 0…100
// percent (default 50). A block with a sample that is not a finite number empties the line, so it
// does not echo for good.
class FeedbackDelay {
public:
    static constexpr double maximumTime = 2.0;

    void setTime(float seconds);
    void setFeedback(float share);
    void setLowPassCutoff(float hertz);
    void setDryWetMix(float percent);
    float time() const { return time_.load(std::memory_order_relaxed); }
    float feedback() const { return feedback_.load(std::memory_order_relaxed); }
    float lowPassCutoff() const { return cutoff_.load(std::memory_order_relaxed); }
    float dryWetMix() const { return mix_.load(std::memory_order_relaxed); }

    void prepare(double sampleRate, uint32_t maximumFrames);
    void process(float* left, float* right, uint32_t frames);
    void reset();

    // Seconds after the input stops until the echoes have fallen 60 dB, at the time and feedback now.
    double tailTime() const;

private:
    std::atomic<float> time_{1.0f};
    std::atomic<float> feedback_{0.5f};
    std::atomic<float> cutoff_{15000.0f};
    std::atomic<float> mix_{50.0f};

    double sampleRate_ = 44100;
    std::vector<float> left_, right_;
    uint32_t mask_ = 0;
    uint32_t write_ = 0;
    double currentDelay_ = -1; // frames; negative until the first block
    double glide_ = 0;
    float lowLeft_ = 0, lowRight_ = 0;
};

} // namespace AudioGraph::DSP
