/*
 * Completes a stream description in place from its format id, channel count and, for PCM, bit
 * depth. The property, pointers, size and channel count are checked before the format is looked
 * at. Every error return comes before the first write, so a refused description is left unchanged.
 */
#include "AudioToolbox/AudioFormatInfo.h"

namespace AudioToolbox {

OSStatus AudioFormatGetProperty(AudioFormatPropertyID property, uint32_t, const void*,
                                uint32_t* ioPropertyDataSize, void* outPropertyData) {
    if (property != kAudioFormatProperty_FormatInfo)
        return kAudioFormatUnsupportedPropertyError;
    if (!ioPropertyDataSize || !outPropertyData)
        return kAudio_ParamError;
    // A larger buffer is accepted; on success the size is set to that of the structure.
    if (*ioPropertyDataSize < sizeof(AudioStreamBasicDescription))
        return kAudioFormatBadPropertySizeError;
    auto& format = *static_cast<AudioStreamBasicDescription*>(outPropertyData);
    const uint32_t channels = format.mChannelsPerFrame;
    if (channels == 0)
        return kAudio_ParamError;
    switch (format.mFormatID) {
    case kAudioFormatLinearPCM: {
        if (format.mBitsPerChannel == 0 || format.mBitsPerChannel % 8 != 0)
            return kAudioFormatUnsupportedDataFormatError;
        // Zero flags are taken as "not given" and become packed signed integers.
        if (format.mFormatFlags == 0)
            format.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
        const uint32_t bytes = format.mBitsPerChannel / 8;
        format.mFramesPerPacket = 1;
        // Non-interleaved channels have separate buffers, so a frame counts one channel: 16-bit
        // stereo gives 2 bytes, or 4 when interleaved.
        format.mBytesPerFrame =
            format.mFormatFlags & kAudioFormatFlagIsNonInterleaved ? bytes : bytes * channels;
        format.mBytesPerPacket = format.mBytesPerFrame;
        break;
    }
    case kAudioFormatULaw:
    case kAudioFormatALaw:
        format.mFramesPerPacket = 1;
        format.mBitsPerChannel = 8;
        format.mBytesPerFrame = format.mBytesPerPacket = channels;
        break;
    case kAudioFormatAppleIMA4:
        format.mFramesPerPacket = 64;
        // Each channel packs 64 frames into 34 bytes, so a stereo packet takes 68.
        format.mBytesPerPacket = 34 * channels;
        format.mBytesPerFrame = format.mBitsPerChannel = 0;
        break;
    case kAudioFormatMPEG4AAC:
    case kAudioFormatMPEGLayer3:
    case kAudioFormatAppleLossless:
        format.mFramesPerPacket = format.mFormatID == kAudioFormatMPEG4AAC     ? 1024
                                  : format.mFormatID == kAudioFormatMPEGLayer3 ? 1152
                                                                               : 4096;
        // Zero means that the size varies from packet to packet.
        format.mBytesPerPacket = format.mBytesPerFrame = 0;
        // Lossless keeps the bit depth the caller gave.
        if (format.mFormatID != kAudioFormatAppleLossless)
            format.mBitsPerChannel = 0;
        break;
    default:
        return kAudioFormatUnsupportedDataFormatError;
    }
    *ioPropertyDataSize = sizeof(AudioStreamBasicDescription);
    return noErr;
}

} // namespace AudioToolbox
