#pragma once

#include "AVFoundation/AVAudioSession.h"

#include <cstdint>

namespace AudioGraph {

// The graph kit's global settings, readable from any thread.
namespace AudioSettings {

// The rate every engine renders at in real time (default 44100 Hz). An engine picks a new value up
// at its next start().
double sampleRate();
void setSampleRate(double rate);

// Preferred device block length in seconds (default 512 frames at 44.1 kHz).
double ioBufferDuration();
void setIOBufferDuration(double seconds);
uint32_t ioBufferFrames(double sampleRate);

// Sets the shared audio session's category and options; false (with `error`) when it refuses.
bool setSession(AVFoundation::AVAudioSessionCategory category, uint32_t options,
                AVFoundation::AVError* error = nullptr);

} // namespace AudioSettings
} // namespace AudioGraph
