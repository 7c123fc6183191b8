/*
 * Walks a slice and its linked list of events together, alternating between rendering and event
 * handling, so that a change takes effect at its own sample. The list must be in time order, since
 * only its head is compared with the current time. For a slice starting at 1000 with 512 frames
 * and one event at 1100, it renders 100 frames at offset 0, handles the event, then renders 412
 * frames at offset 100.
 */
#include "Velmora_Pro_Extension/DSP/DSPKernel.h"

#include <algorithm>
#include <cstdint>

namespace VelmoraExtension {

using namespace AudioToolbox;

void DSPKernel::processWithEvents(const AudioTimeStamp* timestamp, AUAudioFrameCount frameCount,
                                  const AURenderEvent* events, const AUMIDIOutputEventBlock* midiOut) {
    AUEventSampleTime now = static_cast<AUEventSampleTime>(timestamp->mSampleTime);
    AUAudioFrameCount remaining = frameCount;
    const AURenderEvent* event = events;
    while (remaining > 0) {
        if (!event) {
            renderSegment(remaining, frameCount - remaining);
            return;
        }
        // An event already past gives 0 rather than a negative distance, so it is handled without
        // rendering first.
        const AUEventSampleTime ahead = std::max<AUEventSampleTime>(0, event->head.eventSampleTime - now);
        const auto segment = static_cast<AUAudioFrameCount>(std::min<AUEventSampleTime>(ahead, remaining));
        if (segment > 0) {
            renderSegment(segment, frameCount - remaining);
            remaining -= segment;
            now += segment;
        }
        // At the slice's end every later event is due too: it takes effect from the next slice.
        const AUEventSampleTime dueBy = remaining == 0 ? INT64_MAX : now;
        event = performAllSimultaneousEvents(now, dueBy, event, midiOut);
    }
}

const AURenderEvent* DSPKernel::performAllSimultaneousEvents(AUEventSampleTime now, AUEventSampleTime dueBy,
                                                             const AURenderEvent* event,
                                                             const AUMIDIOutputEventBlock* midiOut) {
    // The first event needs no check: the caller has either reached its time or used up the slice.
    do {
        handleOneEvent(*event);
        // MIDI is passed on after the kernel has handled it, stamped with the current position
        // rather than the event's own time. Both the pointer and the block it points to may be
        // empty.
        if (event->head.eventType == AURenderEventType::MIDI && midiOut && *midiOut) {
            (*midiOut)(now, 0, event->MIDI.length, event->MIDI.data);
        }
        event = event->head.next;
    } while (event && event->head.eventSampleTime <= dueBy);
    return event;
}

void DSPKernel::handleOneEvent(const AURenderEvent& event) {
    switch (event.head.eventType) {
    // Plain and ramped changes share one path; the ramp length is handed on for the subclass to
    // use or ignore.
    case AURenderEventType::parameter:
    case AURenderEventType::parameterRamp:
        handleParameterEvent(event.parameter.parameterAddress, event.parameter.rampDurationSampleFrames,
                             event.parameter.value);
        break;
    case AURenderEventType::MIDI:
        onMidiEvent(event.MIDI);
        break;
    default:
        break;
    }
}

} // namespace VelmoraExtension
