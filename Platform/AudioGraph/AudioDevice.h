#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace AudioGraph {

// What a device pulls audio from: fills `frames` stereo frames. Called on the device's render thread.
class RenderSource {
public:
    virtual ~RenderSource() = default;
    virtual void renderCycle(float* left, float* right, uint32_t frames) = 0;
};

// An output the graph engine renders through.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Opens the output for stereo float at the rate with blocks of about `bufferFrames`; false (with
    // `error` set) when it cannot be opened. A device renders only between start() and stop().
    virtual bool open(double sampleRate, uint32_t bufferFrames, RenderSource& source, std::string& error) = 0;
    virtual bool start(std::string& error) = 0;
    virtual void stop() = 0;
    virtual void close() = 0;
    // True when a thread of the device's own calls the source in real time (sources then read ahead);
    // false when the caller pulls cycles by hand.
    virtual bool isRealTime() const = 0;
    virtual std::string name() const = 0;
};

} // namespace AudioGraph
