/*
 * Owns the memory that input is pulled into: one flat float buffer, cut into a plane per channel
 * and described by two buffer lists. init() must come first, because allocation reads the channel
 * count from the bus. The original list keeps the planes' addresses, and each pull restores the
 * mutable list from it before the host sees it.
 */
#include "Velmora_Pro_Extension/DSP/BufferedInputBus.h"

#include <algorithm>

namespace VelmoraExtension {

using namespace AudioToolbox;

void BufferedInputBus::init(const AVFoundation::AVAudioFormat& format, uint32_t maximumChannelCount) {
    bus_ = std::make_shared<AUAudioUnitBus>(format, maximumChannelCount);
}

void BufferedInputBus::allocateRenderResources(AUAudioFrameCount maxFrames) {
    maxFrames_ = maxFrames;
    const uint32_t channels = std::min(bus_->format().channelCount, AudioBufferList::kMaxBuffers);
    // At least one sample per channel is kept even for maxFrames 0, so that allocated() still
    // tells the two states apart.
    pcmBuffer_.assign(size_t(channels) * std::max<AUAudioFrameCount>(maxFrames, 1), 0.0f);
    originalAudioBufferList_ = AudioBufferList{};
    originalAudioBufferList_.mNumberBuffers = channels;
    for (uint32_t c = 0; c < channels; ++c) {
        // Planes lie end to end: with 512 frames, channel 1 starts at sample 512 and holds 2048
        // bytes.
        originalAudioBufferList_.mBuffers[c] =
            AudioBuffer{1, maxFrames * uint32_t(sizeof(float)), pcmBuffer_.data() + size_t(c) * maxFrames};
    }
    mutableAudioBufferList_ = originalAudioBufferList_;
}

void BufferedInputBus::deallocateRenderResources() {
    pcmBuffer_.clear();
    pcmBuffer_.shrink_to_fit();
    // Both lists are emptied too, since their pointers would otherwise outlive the buffer.
    originalAudioBufferList_ = AudioBufferList{};
    mutableAudioBufferList_ = AudioBufferList{};
}

OSStatus BufferedInputBus::pullInput(const AudioTimeStamp* timestamp, AUAudioFrameCount frameCount,
                                     const AURenderPullInputBlock& pullInputBlock) {
    const uint32_t byteSize = std::min(maxFrames_, frameCount) * uint32_t(sizeof(float));
    mutableAudioBufferList_.mNumberBuffers = originalAudioBufferList_.mNumberBuffers;
    for (uint32_t c = 0; c < originalAudioBufferList_.mNumberBuffers; ++c) {
        mutableAudioBufferList_.mBuffers[c].mNumberChannels =
            originalAudioBufferList_.mBuffers[c].mNumberChannels;
        // Restored on every pull, because the previous one may have left other pointers or sizes
        // in the list.
        mutableAudioBufferList_.mBuffers[c].mData = originalAudioBufferList_.mBuffers[c].mData;
        mutableAudioBufferList_.mBuffers[c].mDataByteSize = byteSize;
    }
    AudioUnitRenderActionFlags flags = 0;
    return pullInputBlock(&flags, timestamp, frameCount, 0, &mutableAudioBufferList_);
}

} // namespace VelmoraExtension
