#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace AudioGraph {

// A point in time as the graph kit reports it: a sample time (frames on an engine's timeline, at
// its rate) and a host time (seconds on the Foundation clock), each with its validity. A render
// cycle, a tap's buffer and a node's last render carry both; "now" carries only the host time.
struct AudioTime {
    int64_t sampleTime = 0;
    double sampleRate = 44100;
    double hostTime = 0;
    bool sampleTimeValid = true;
    bool hostTimeValid = false;

    // The time of `sampleTime` on a timeline whose sample 0 lies at host time `hostOrigin`; the host
    // time is invalid when the origin is not a number (offline rendering has no host times).
    static AudioTime onTimeline(int64_t sampleTime, double sampleRate, double hostOrigin) {
        const bool hosted = std::isfinite(hostOrigin);
        return AudioTime{sampleTime, sampleRate, hosted ? hostOrigin + double(sampleTime) / sampleRate : 0,
                         true, hosted};
    }
    // A host time alone.
    static AudioTime atHostTime(double hostTime) { return AudioTime{0, 44100, hostTime, false, true}; }
    // The clock's present moment, as a host time alone.
    static AudioTime now();

    double seconds() const { return double(sampleTime) / sampleRate; }
    // This time moved by `seconds`: each valid part moves (the sample time to the nearest frame).
    AudioTime offset(double seconds) const {
        AudioTime moved = *this;
        if (sampleTimeValid)
            moved.sampleTime += int64_t(std::llround(seconds * sampleRate));
        if (hostTimeValid)
            moved.hostTime += seconds;
        return moved;
    }
    // This time with the part it lacks filled in from `anchor`, a time that has both (a node's last
    // render); this time itself when it has both; nothing when neither can be had.
    std::optional<AudioTime> extrapolated(const AudioTime& anchor) const;
    // The seconds from this time to `later`: by sample times when both have them at one rate, else
    // by host times; nothing when the two share no valid part.
    std::optional<double> secondsUntil(const AudioTime& later) const;
};

} // namespace AudioGraph
