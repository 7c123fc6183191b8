#pragma once

#include "AVFoundation/Files/FileBytes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace AVFoundation {

// The container kinds whose structure the readers check before a decoding library parses it.
enum class AudioContainer {
    unknown, // anything else: MPEG audio, ADTS, Ogg ... left to FFmpeg's probe
    wave,    // RIFF, RIFX, RF64 or BW64 WAVE
    wave64,  // Sony Wave64
    aiff,    // AIFF and AIFF-C
    caf,     // Core Audio Format
    flac,    // native FLAC
    mp4,     // MPEG-4 and QuickTime (M4A, MP4, MOV)
};

// What a file's first bytes say it is.
struct ContainerSignature {
    AudioContainer container = AudioContainer::unknown;
    uint64_t start = 0;                 // where the container begins: after any leading ID3v2 tags
    std::optional<std::string> problem; // a leading tag that runs past the end of the file
};

ContainerSignature identifyContainer(const FileBytes& file);

} // namespace AVFoundation
