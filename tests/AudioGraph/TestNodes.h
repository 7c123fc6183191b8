/*
 * Generates test audio from functions of the sample number: a source node calls one function for
 * each channel at each frame and counts its renders in an atomic, which a test may read while
 * another thread renders. A helper makes sine functions to feed it.
 */
#pragma once

#include "AudioGraph/AVAudioNode.h"

#include <cmath>
#include <functional>

// A source for graph tests: sample n of each channel is left(n) and right(n).
class SignalSource final : public AudioGraph::AVAudioNode {
public:
    using Signal = std::function<float(uint64_t)>;
    SignalSource(Signal left, Signal right) : left_(std::move(left)), right_(std::move(right)) {}
    explicit SignalSource(float value)
        : SignalSource([value](uint64_t) { return value; }, [value](uint64_t) { return value; }) {}

    void render(AudioGraph::RenderCycle&, const AudioGraph::StereoBlock*, size_t,
                AudioGraph::StereoBlock& output) override {
        // frame_ runs on from block to block, so the signal has no seam whatever the block sizes;
        // reset() takes it back to sample 0.
        for (uint32_t i = 0; i < output.frames; ++i, ++frame_) {
            output.left[i] = left_(frame_);
            output.right[i] = right_(frame_);
        }
        renders_.fetch_add(1, std::memory_order_relaxed);
    }
    int renders() const { return renders_.load(); }

protected:
    void reset() override { frame_ = 0; }

private:
    Signal left_, right_;
    uint64_t frame_ = 0;
    std::atomic<int> renders_{0};
};

inline SignalSource::Signal sine(double frequency, double rate = 44100, double amplitude = 0.5) {
    return [=](uint64_t n) { return float(amplitude * std::sin(2 * M_PI * frequency * double(n) / rate)); };
}
