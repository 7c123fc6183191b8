/*
 * Compares the figures a file declares with fixed limits and returns the reason they are
 * implausible, or nothing.
 */
#include "AVFoundation/Files/AudioStreamLimits.h"

namespace AVFoundation {

std::optional<std::string> implausibleStreamShape(int64_t channels, int64_t sampleRate) {
    if (channels <= 0 || sampleRate <= 0)
        return "The file declares no channels or no sample rate";
    if (channels > maximumChannelCount)
        return "The file is damaged: it declares " + std::to_string(channels) + " channels (at most " +
               std::to_string(maximumChannelCount) + " are read)";
    if (sampleRate < minimumSampleRate || sampleRate > maximumSampleRate)
        return "The file is damaged: it declares a sample rate of " + std::to_string(sampleRate) + " Hz";
    return std::nullopt;
}

std::optional<std::string> implausibleLength(int64_t frames, uint64_t fileSize) {
    // Dividing the frames avoids the overflow that multiplying the size could cause. The quotient
    // is rounded down, so a 10-byte file may declare 90111 frames but not 90112.
    if (frames < 0 || uint64_t(frames) / uint64_t(maximumFramesPerByte) > fileSize)
        return "The file is damaged: it declares more audio than its " + std::to_string(fileSize) +
               " bytes can hold";
    return std::nullopt;
}

} // namespace AVFoundation
