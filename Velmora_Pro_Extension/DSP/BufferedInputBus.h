#pragma once

#include "AudioToolbox/AudioUnit/AUAudioUnitBus.h"
#include "AudioToolbox/AudioUnit/AURenderBlock.h"

#include <memory>
#include <vector>

namespace VelmoraExtension {

// The input bus and the buffer its input is pulled into, made when render resources are allocated.
class BufferedInputBus {
public:
    void init(const AVFoundation::AVAudioFormat& format, uint32_t maximumChannelCount);
    void allocateRenderResources(AudioToolbox::AUAudioFrameCount maxFrames);
    void deallocateRenderResources();

    const std::shared_ptr<AudioToolbox::AUAudioUnitBus>& bus() const { return bus_; }
    AudioToolbox::AUAudioFrameCount maxFrames() const { return maxFrames_; }
    bool allocated() const { return !pcmBuffer_.empty(); }

    // Points the writable list at the buffer and asks the host for `frameCount` frames of bus 0.
    AudioToolbox::OSStatus pullInput(const AudioToolbox::AudioTimeStamp* timestamp,
                                     AudioToolbox::AUAudioFrameCount frameCount,
                                     const AudioToolbox::AURenderPullInputBlock& pullInputBlock);
    AudioToolbox::AudioBufferList* mutableAudioBufferList() { return &mutableAudioBufferList_; }

private:
    std::shared_ptr<AudioToolbox::AUAudioUnitBus> bus_;
    AudioToolbox::AUAudioFrameCount maxFrames_ = 0;
    std::vector<float> pcmBuffer_;
    AudioToolbox::AudioBufferList originalAudioBufferList_;
    AudioToolbox::AudioBufferList mutableAudioBufferList_;
};

} // namespace VelmoraExtension
