/*
 * Completes a time that lacks its sample or host half from an anchor that has both, and measures
 * the span between two times. Sample times are subtracted only when both sides run at the same
 * rate.
 */
#include "AudioGraph/AudioTime.h"

#include "Foundation/Clock.h"

namespace AudioGraph {

AudioTime AudioTime::now() {
    return atHostTime(Foundation::Clock::currentTime());
}

std::optional<AudioTime> AudioTime::extrapolated(const AudioTime& anchor) const {
    if (sampleTimeValid && hostTimeValid)
        return *this;
    if (!anchor.sampleTimeValid || !anchor.hostTimeValid || !(anchor.sampleRate > 0))
        return std::nullopt;
    AudioTime filled = *this;
    if (sampleTimeValid) {
        if (sampleRate != anchor.sampleRate)
            return std::nullopt;
        // With the anchor at sample 44100 and host time 10 s, sample 66150 at 44100 Hz lies at
        // 10.5 s.
        filled.hostTime = anchor.hostTime + double(sampleTime - anchor.sampleTime) / sampleRate;
        filled.hostTimeValid = true;
        return filled;
    }
    if (!hostTimeValid)
        return std::nullopt;
    const double frames = (hostTime - anchor.hostTime) * anchor.sampleRate;
    // Up to this bound a double still holds whole frames exactly, and the rounded value fits
    // int64_t.
    if (!std::isfinite(frames) || std::fabs(frames) > 9.0e15)
        return std::nullopt;
    filled.sampleRate = anchor.sampleRate;
    filled.sampleTime = anchor.sampleTime + int64_t(std::llround(frames));
    filled.sampleTimeValid = true;
    return filled;
}

std::optional<double> AudioTime::secondsUntil(const AudioTime& later) const {
    if (sampleTimeValid && later.sampleTimeValid && sampleRate == later.sampleRate && sampleRate > 0)
        return double(later.sampleTime - sampleTime) / sampleRate;
    if (hostTimeValid && later.hostTimeValid)
        return later.hostTime - hostTime;
    return std::nullopt;
}

} // namespace AudioGraph
