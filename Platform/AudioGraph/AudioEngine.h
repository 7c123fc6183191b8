#pragma once

#include "AudioGraph/AVAudioNode.h"
#include "AudioGraph/AudioDevice.h"

#include <functional>
#include <memory>
#include <stdexcept>

namespace AVFoundation {
class AVAudioFile;
}

namespace AudioGraph {

struct AudioGraphError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The graph engine: renders its output node, and everything feeding it, through a device in real
// time or into a file offline. Control operations run on any thread but the render thread; the
// render thread picks topology changes up from a lock-free mailbox at the start of a cycle.
class AudioEngine final : public RenderSource {
public:
    // The device comes from the factory (by default an RtAudioDevice). Tests install a ManualDevice.
    AudioEngine();
    explicit AudioEngine(std::shared_ptr<AudioDevice> device);
    ~AudioEngine() override;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Where new engines get their device; nullptr restores the sound card.
    static void setDeviceFactory(std::function<std::shared_ptr<AudioDevice>()> factory);

    void setOutput(AVAudioNode::Pointer node);
    AVAudioNode::Pointer output() const;
    std::shared_ptr<AudioDevice> device() const;

    // Opens the device at the global sample rate and starts rendering. When the device cannot be
    // opened, the engine writes one log line and plays into a NullDevice instead. Throws
    // AudioGraphError when even that fails.
    void start();
    // Stops rendering, keeping the device open.
    void pause();
    // Stops rendering and closes the device.
    void stop();
    // Clears the state of every node (filter memories, delay lines, taps).
    void reset();
    bool isRunning() const;
    // The rate the graph renders at now (the file's rate during an offline render).
    double renderSampleRate() const;

    // Renders offline into `file`, in blocks of at most `maximumFrameCount` frames, at the file's
    // processing rate and channel count, exactly trunc(rate × duration) frames. Calls `prerender`
    // once before the first block and `progress` after each written block with the fraction written
    // (1.0 exactly after the last). Throws AudioGraphError on a render or write failure. Afterwards
    // the engine is stopped and back in real-time mode. The graph may render on several threads
    // (see GraphPipeline), each node on one at a time; writes and callbacks stay on the caller's.
    void renderToFile(AVFoundation::AVAudioFile& file, uint32_t maximumFrameCount, double duration,
                      const std::function<void()>& prerender, const std::function<void(double)>& progress);

    // The render thread (devices call it).
    void renderCycle(float* left, float* right, uint32_t frames) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace AudioGraph
