/*
 * Allocates zeroed samples for every channel at full capacity, multiplying in size_t rather than
 * 32 bits, and clamps the frame length.
 */
#include "AVFoundation/AVAudioPCMBuffer.h"

#include <algorithm>

namespace AVFoundation {

AVAudioPCMBuffer::AVAudioPCMBuffer(const AVAudioFormat& format, AVAudioFrameCount frameCapacity)
    : format_(format), capacity_(frameCapacity), samples_(size_t(format.channelCount) * frameCapacity, 0.0f) {
}

void AVAudioPCMBuffer::setFrameLength(AVAudioFrameCount length) {
    length_ = std::min(length, capacity_);
}

} // namespace AVFoundation
