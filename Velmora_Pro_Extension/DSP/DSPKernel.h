#pragma once

#include "AudioToolbox/AudioUnit/AURenderBlock.h"

namespace VelmoraExtension {

// Splits a render slice at the times of its render events: renders up to each event, handles
// every event due at that time, and renders the rest.
class DSPKernel {
public:
    virtual ~DSPKernel() = default;

    virtual void renderSegment(AudioToolbox::AUAudioFrameCount frames,
                               AudioToolbox::AUAudioFrameCount bufferOffset) = 0;
    virtual void handleParameterEvent(AudioToolbox::AUParameterAddress address,
                                      AudioToolbox::AUAudioFrameCount rampDuration,
                                      AudioToolbox::AUValue value) = 0;
    virtual void onMidiEvent(const AudioToolbox::AUMIDIEvent& event) = 0;

    // An event later than the slice is handled at its end; one earlier than its start at once.
    void processWithEvents(const AudioToolbox::AudioTimeStamp* timestamp,
                           AudioToolbox::AUAudioFrameCount frameCount,
                           const AudioToolbox::AURenderEvent* events,
                           const AudioToolbox::AUMIDIOutputEventBlock* midiOut);

    AudioToolbox::AUAudioFrameCount maxFramesToRender = 512;

private:
    const AudioToolbox::AURenderEvent*
    performAllSimultaneousEvents(AudioToolbox::AUEventSampleTime now, AudioToolbox::AUEventSampleTime dueBy,
                                 const AudioToolbox::AURenderEvent* event,
                                 const AudioToolbox::AUMIDIOutputEventBlock* midiOut);
    void handleOneEvent(const AudioToolbox::AURenderEvent& event);
};

} // namespace VelmoraExtension
