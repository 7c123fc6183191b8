#pragma once

#include "AudioGraph/AudioTime.h"

#include <memory>
#include <optional>
#include <vector>

namespace AudioGraph {
class AudioEngine;
}

namespace OVBasePackage {

// Something that keeps a play position (seconds) against the audio clock of a graph engine and can
// be started at an exact audio time, so that several start together. Positions are given at audio
// times; no time means now.
class GNTiming {
public:
    virtual ~GNTiming() = default;

    virtual bool isStarted() const = 0;
    virtual void start(std::optional<AudioGraph::AudioTime> time) = 0;
    virtual void stop() = 0;
    virtual void setPosition(double position) = 0;
    virtual double position(std::optional<AudioGraph::AudioTime> time) const = 0;
    // The audio time at which the position is `position`; nothing while stopped.
    virtual std::optional<AudioGraph::AudioTime> audioTime(double position) const = 0;
    // Called before a synchronised start, for objects that must get ready; nothing by default.
    virtual void prepare() {}

    // Stops every object, sets it to `position`, prepares it, and starts them all at one time: the
    // engine output's last render time (now when it has not rendered) plus the I/O buffer duration.
    // Returns that time.
    static AudioGraph::AudioTime syncStart(const AudioGraph::AudioEngine& engine,
                                           const std::vector<std::shared_ptr<GNTiming>>& objects,
                                           double position);
    // Stops this object; when `other` is started, starts this one at `time` (without one, at the
    // time syncStart would pick) from the position `other` has then.
    void synchronizeWith(const AudioGraph::AudioEngine& engine, const GNTiming& other,
                         std::optional<AudioGraph::AudioTime> time);

private:
    static AudioGraph::AudioTime nextStartTime(const AudioGraph::AudioEngine& engine);
};

} // namespace OVBasePackage
