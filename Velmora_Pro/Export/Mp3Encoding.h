#pragma once

#include "Foundation/URL.h"

#include <cstdint>

// Encoding a float WAV render into the finished MP3 in Documents.
namespace VelmoraPro {

struct Mp3EncodingJob {
    Foundation::URL render;
    Foundation::URL inputIntermediate;
    Foundation::URL outputIntermediate;
    Foundation::URL result;
    int32_t sampleRate;
    int32_t channels;
    int32_t bitRate; // kbit/s
};

enum class Mp3EncodingOutcome { saved, encodingFailed, savingFailed, cancelled };

// Clears the staging names, copies the render to the input name, encodes it and puts the MP3 in
// place of any older result of that name in one rename, so a failed export never costs the user
// the earlier file. Work the application's exit cancelled saves nothing. Blocks; any thread, one
// job at a time.
Mp3EncodingOutcome encodeMp3(const Mp3EncodingJob& job);

} // namespace VelmoraPro
