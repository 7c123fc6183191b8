#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace AVFoundation {

// Where the pieces of a RIFF WAVE file lie: the format chunk's fields and the sample data's
// place. Extensible format tags are resolved to the tag of their sub-format.
struct WaveLayout {
    static constexpr uint16_t formatPCM = 1;
    static constexpr uint16_t formatIEEEFloat = 3;

    uint16_t formatTag = 0;
    uint16_t channelCount = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    uint16_t blockAlign = 0;
    uint64_t dataOffset = 0; // first byte of the samples
    uint64_t dataSize = 0;   // as the chunk header declares it
    uint64_t fileSize = 0;

    bool isFloat32() const { return formatTag == formatIEEEFloat && bitsPerSample == 32; }
    // The declared sample data runs past the end of the file.
    bool isTruncated() const { return dataOffset + dataSize > fileSize; }
};

// The layout of the WAVE file at `path`; nothing when it is not one or its chunks are malformed.
std::optional<WaveLayout> readWaveLayout(const std::string& path);

} // namespace AVFoundation
