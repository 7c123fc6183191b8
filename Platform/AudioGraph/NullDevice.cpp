/*
 * Paces a render source with a thread of its own. open() sets up source and buffers, start()
 * launches run(), and stop() cancels its wait and joins it, so close() clears the source only once
 * nothing renders from it.
 */
#include "AudioGraph/NullDevice.h"

#include "Foundation/Clock.h"

namespace AudioGraph {

NullDevice::~NullDevice() {
    close();
}

bool NullDevice::open(double sampleRate, uint32_t bufferFrames, RenderSource& source, std::string&) {
    close();
    source_ = &source;
    sampleRate_ = sampleRate;
    bufferFrames_ = bufferFrames == 0 ? 512 : bufferFrames;
    left_.assign(bufferFrames_, 0.0f);
    right_.assign(bufferFrames_, 0.0f);
    return true;
}

bool NullDevice::start(std::string& error) {
    if (!source_) {
        error = "device not open";
        return false;
    }
    if (thread_.joinable())
        return true;
    // An earlier stop() left this true, and run() would then end before its first block.
    cancelled_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void NullDevice::stop() {
    if (!thread_.joinable())
        return;
    cancelled_ = true;
    Foundation::Clock::current()->interruptWaits();
    thread_.join();
}

void NullDevice::close() {
    stop();
    source_ = nullptr;
}

void NullDevice::run() {
    const auto clock = Foundation::Clock::current();
    const double period = bufferFrames_ / sampleRate_;
    const double start = clock->now();
    for (uint64_t cycle = 0; !cancelled_; ++cycle) {
        source_->renderCycle(left_.data(), right_.data(), bufferFrames_);
        // Deadlines count from the start, not from the last wake, so lateness does not add up: 512
        // frames at 44100 Hz last about 11.6 ms, and cycle 2 waits until start + 34.8 ms.
        if (!clock->waitUntil(start + double(cycle + 1) * period, cancelled_))
            break;
    }
}

} // namespace AudioGraph
