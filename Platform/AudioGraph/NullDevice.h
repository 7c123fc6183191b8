#pragma once

#include "AudioGraph/AudioDevice.h"

#include <atomic>
#include <thread>
#include <vector>

namespace AudioGraph {

// An output that plays into nothing: a thread renders one block each block period, paced by the
// current Foundation::Clock, so playback advances without a sound card.
class NullDevice final : public AudioDevice {
public:
    ~NullDevice() override;
    bool open(double sampleRate, uint32_t bufferFrames, RenderSource& source, std::string& error) override;
    bool start(std::string& error) override;
    void stop() override;
    void close() override;
    bool isRealTime() const override { return true; }
    std::string name() const override { return "null"; }

private:
    void run();

    RenderSource* source_ = nullptr;
    double sampleRate_ = 44100;
    uint32_t bufferFrames_ = 512;
    std::vector<float> left_, right_;
    std::atomic<bool> cancelled_{false};
    std::thread thread_;
};

} // namespace AudioGraph
