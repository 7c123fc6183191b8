#pragma once

#include "AudioGraph/AudioDevice.h"

#include <atomic>
#include <thread>
#include <vector>

namespace TestSupport {

// A sound card whose render thread asks for the next cycle as soon as it has the last one: the
// harshest real-time device there is. Whatever renders through it competes with its thread.
class FreeRunningDevice final : public AudioGraph::AudioDevice {
public:
    ~FreeRunningDevice() override { close(); }
    bool open(double, uint32_t bufferFrames, AudioGraph::RenderSource& source, std::string&) override {
        close();
        source_ = &source;
        left_.assign(bufferFrames ? bufferFrames : 512, 0.0f);
        right_.assign(left_.size(), 0.0f);
        return true;
    }
    bool start(std::string& error) override {
        if (!source_) {
            error = "device not open";
            return false;
        }
        if (thread_.joinable())
            return true;
        stopping_ = false;
        thread_ = std::thread([this] {
            while (!stopping_.load(std::memory_order_relaxed)) {
                source_->renderCycle(left_.data(), right_.data(), uint32_t(left_.size()));
                std::this_thread::yield();
            }
        });
        return true;
    }
    void stop() override {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    void close() override {
        stop();
        source_ = nullptr;
    }
    bool isRealTime() const override { return true; }
    std::string name() const override { return "free-running"; }

private:
    AudioGraph::RenderSource* source_ = nullptr;
    std::vector<float> left_, right_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace TestSupport
