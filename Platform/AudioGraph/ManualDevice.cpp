/*
 * Renders only when pull() is called: open() stores the source and rate, start() and stop() flip a
 * flag, and pull() returns what the source rendered.
 */
#include "AudioGraph/ManualDevice.h"

namespace AudioGraph {

bool ManualDevice::open(double sampleRate, uint32_t, RenderSource& source, std::string&) {
    source_ = &source;
    sampleRate_ = sampleRate;
    return true;
}

bool ManualDevice::start(std::string& error) {
    if (!source_) {
        error = "device not open";
        return false;
    }
    running_ = true;
    return true;
}

void ManualDevice::stop() {
    running_ = false;
}

void ManualDevice::close() {
    running_ = false;
    source_ = nullptr;
}

ManualDevice::Output ManualDevice::pull(uint32_t frames) {
    // Both channels start as zeros, so a stopped or closed device still returns `frames` silent
    // samples per channel.
    Output output{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
    if (running_ && source_)
        source_->renderCycle(output.left.data(), output.right.data(), frames);
    return output;
}

} // namespace AudioGraph
