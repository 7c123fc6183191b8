/*
 * Holds float samples in one block with the channels end to end. Changing the frame length moves
 * only the count of valid frames, so channel pointers stay good.
 */
#pragma once

#include "AVFoundation/AVAudioFormat.h"

#include <cstdint>
#include <vector>

namespace AVFoundation {

using AVAudioFrameCount = uint32_t;
using AVAudioFramePosition = int64_t;

// Float samples, one contiguous array per channel (non-interleaved), `frameCapacity` frames each.
class AVAudioPCMBuffer {
public:
    AVAudioPCMBuffer(const AVAudioFormat& format, AVAudioFrameCount frameCapacity);

    const AVAudioFormat& format() const { return format_; }
    AVAudioFrameCount frameCapacity() const { return capacity_; }
    AVAudioFrameCount frameLength() const { return length_; }
    void setFrameLength(AVAudioFrameCount length); // clamped to the capacity
    uint32_t channelCount() const { return format_.channelCount; }

    // The stride is the capacity, not the frame length: at capacity 1024, channel 1 starts at
    // sample 1024 even with 10 valid frames. The index is unchecked and must be below
    // channelCount().
    float* channelData(uint32_t channel) { return samples_.data() + size_t(channel) * capacity_; }
    const float* channelData(uint32_t channel) const { return samples_.data() + size_t(channel) * capacity_; }

private:
    AVAudioFormat format_;
    AVAudioFrameCount capacity_;
    AVAudioFrameCount length_ = 0;
    std::vector<float> samples_;
};

} // namespace AVFoundation
