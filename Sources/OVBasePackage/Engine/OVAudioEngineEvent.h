#pragma once

#include <array>

namespace OVBasePackage {

// Events the engine delivers to its subscribers, in case order.
enum class OVAudioEngineEvent {
    playbackCompleted = 0,
    reverbDelayChanged = 1,
    routeChanged = 2,
    playbackInterrupted = 3
};

inline constexpr std::array<OVAudioEngineEvent, 4> allOVAudioEngineEvents = {
    OVAudioEngineEvent::playbackCompleted, OVAudioEngineEvent::reverbDelayChanged,
    OVAudioEngineEvent::routeChanged, OVAudioEngineEvent::playbackInterrupted};

} // namespace OVBasePackage
