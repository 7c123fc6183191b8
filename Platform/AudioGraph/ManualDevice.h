#pragma once

#include "AudioGraph/AudioDevice.h"

#include <vector>

namespace AudioGraph {

// A device whose cycles are pulled by hand (tests): pull() renders on the calling thread.
class ManualDevice final : public AudioDevice {
public:
    bool open(double sampleRate, uint32_t bufferFrames, RenderSource& source, std::string& error) override;
    bool start(std::string& error) override;
    void stop() override;
    void close() override;
    bool isRealTime() const override { return false; }
    std::string name() const override { return "manual"; }

    bool isRunning() const { return running_; }
    double sampleRate() const { return sampleRate_; }
    // Renders `frames` frames when the device runs (silence otherwise) and returns them.
    struct Output {
        std::vector<float> left, right;
    };
    Output pull(uint32_t frames);

private:
    RenderSource* source_ = nullptr;
    double sampleRate_ = 0;
    bool running_ = false;
};

} // namespace AudioGraph
