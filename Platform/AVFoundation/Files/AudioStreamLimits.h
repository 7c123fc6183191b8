#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace AVFoundation {

// What no real recording has, so a file that declares it is damaged or hostile: more channels
// than the largest multichannel formats (MADI carries 64), a rate outside what audio is recorded
// at, or more frames than its bytes can hold. The most compressible codecs (FLAC's constant
// blocks, Opus and Vorbis silence) stay below 6000 frames per byte.
inline constexpr int64_t maximumChannelCount = 64;
inline constexpr int64_t minimumSampleRate = 1000;
inline constexpr int64_t maximumSampleRate = 768000;
inline constexpr int64_t maximumFramesPerByte = 8192;

// Why a stream of `channels` channels at `sampleRate` cannot be a real one, or nothing.
std::optional<std::string> implausibleStreamShape(int64_t channels, int64_t sampleRate);
// Why `frames` frames cannot come from a file of `fileSize` bytes, or nothing.
std::optional<std::string> implausibleLength(int64_t frames, uint64_t fileSize);

} // namespace AVFoundation
