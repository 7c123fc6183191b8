#pragma once

#include "AudioGraph/AudioDevice.h"

#include <memory>

namespace AudioGraph {

// The sound card through RtAudio: the PulseAudio API first, then ALSA, then JACK, each on its
// default output device, stereo float.
class RtAudioDevice final : public AudioDevice {
public:
    RtAudioDevice();
    ~RtAudioDevice() override;
    bool open(double sampleRate, uint32_t bufferFrames, RenderSource& source, std::string& error) override;
    bool start(std::string& error) override;
    void stop() override;
    void close() override;
    bool isRealTime() const override { return true; }
    std::string name() const override;

    struct Stream; // the open stream, shared with the callback

private:
    std::unique_ptr<Stream> stream_;
};

} // namespace AudioGraph
