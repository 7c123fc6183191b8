/*
 * Describes the events handed to a render call as a linked list of unions. A reader walks the list
 * through the header fields and uses eventType to choose the member to read.
 */
#pragma once

#include <cstdint>

namespace AudioToolbox {

using AUEventSampleTime = int64_t;
using AUParameterAddress = uint64_t;
using AUValue = float;
using AUAudioFrameCount = uint32_t;

enum class AURenderEventType : uint8_t { parameter = 1, parameterRamp = 2, MIDI = 8, midiSysEx = 9 };

union AURenderEvent;

// Fields every render event starts with; events form a list ordered by time.
struct AURenderEventHeader {
    // Null ends the list.
    AURenderEvent* next = nullptr;
    AUEventSampleTime eventSampleTime = 0;
    AURenderEventType eventType = AURenderEventType::parameter;
};

struct AUParameterEvent {
    // The first three fields must match the header in type and order, so that they can be read
    // through `head` whichever member is active.
    AURenderEvent* next = nullptr;
    AUEventSampleTime eventSampleTime = 0;
    AURenderEventType eventType = AURenderEventType::parameter;
    AUAudioFrameCount rampDurationSampleFrames = 0;
    AUParameterAddress parameterAddress = 0;
    AUValue value = 0;
};

struct AUMIDIEvent {
    AURenderEvent* next = nullptr;
    AUEventSampleTime eventSampleTime = 0;
    AURenderEventType eventType = AURenderEventType::MIDI;
    uint8_t cable = 0;
    uint16_t length = 0;
    // Holds a short message of up to three bytes.
    uint8_t data[3] = {0, 0, 0};
};

union AURenderEvent {
    // Needed because the members have default initialisers, which remove the union's implicit
    // constructor. Assign a whole member, such as AUMIDIEvent, to switch to it.
    AURenderEvent() : head() {}
    AURenderEventHeader head;
    AUParameterEvent parameter;
    AUMIDIEvent MIDI;
};

} // namespace AudioToolbox
