#pragma once

#include "AudioToolbox/AudioUnit/AURenderEvent.h"
#include "AudioToolbox/AudioUnit/AudioBufferList.h"
#include "AudioToolbox/AudioUnit/AudioComponentDescription.h"

#include <functional>

namespace AudioToolbox {

// Fills `inputData` with `frameCount` frames of input bus `inputBusNumber`.
using AURenderPullInputBlock =
    std::function<OSStatus(AudioUnitRenderActionFlags* actionFlags, const AudioTimeStamp* timestamp,
                           AUAudioFrameCount frameCount, int64_t inputBusNumber, AudioBufferList* inputData)>;

// Passes a MIDI event on to the host.
using AUMIDIOutputEventBlock = std::function<OSStatus(AUEventSampleTime eventSampleTime, uint8_t cable,
                                                      int64_t length, const uint8_t* midiBytes)>;

// Renders one slice; called by the host on its render thread. An empty pull block means that the
// host connected no input.
using AUInternalRenderBlock = std::function<OSStatus(
    AudioUnitRenderActionFlags* actionFlags, const AudioTimeStamp* timestamp, AUAudioFrameCount frameCount,
    int64_t outputBusNumber, AudioBufferList* outputData, const AURenderEvent* realtimeEventListHead,
    const AURenderPullInputBlock& pullInputBlock)>;

} // namespace AudioToolbox
