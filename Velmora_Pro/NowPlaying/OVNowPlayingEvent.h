#pragma once

namespace VelmoraPro {

// Remote-control events, in case order; the overseer passes the same events on.
enum class OVNowPlayingEvent {
    playPauseTapped = 0,
    playheadPositionChanged = 1,
    previousTapped = 2,
    nextTapped = 3
};
enum class OVAudioOverseeerEvent {
    playPauseTapped = 0,
    playheadPositionChanged = 1,
    previousTapped = 2,
    nextTapped = 3
};

} // namespace VelmoraPro
