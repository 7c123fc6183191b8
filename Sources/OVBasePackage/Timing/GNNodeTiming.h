#pragma once

#include "OVBasePackage/Timing/GNTiming.h"

#include "AudioGraph/AVAudioNode.h"

#include <memory>
#include <optional>

namespace OVBasePackage {

// A play position kept against a node's clock. Stopped, the position stays where it was set or
// stopped; started, it counts from the audio time at which position 0 lies, so it follows the
// frames the node renders exactly. The node is held weakly: once it is gone the timing cannot be
// started. Main thread only (an owner that shares it with another thread guards it).
class GNNodeTiming : public GNTiming {
public:
    explicit GNNodeTiming(const AudioGraph::AVAudioNode::Pointer& node);

    AudioGraph::AVAudioNode::Pointer node() const { return node_.lock(); }
    void setNode(const AudioGraph::AVAudioNode::Pointer& node) { node_ = node; }

    bool isStarted() const override { return baseTime_.has_value(); }
    bool isNotStarted() const { return !isStarted(); }
    // The position now; setting it stops the timing.
    double currentTime() const { return position(std::nullopt); }
    void setCurrentTime(double position) { setPosition(position); }

    // Started: the seconds from position 0 to `time` (now when absent), or the stopped position when
    // they cannot be counted. Stopped: the stopped position.
    double position(std::optional<AudioGraph::AudioTime> time) const override;
    std::optional<AudioGraph::AudioTime> audioTime(double position) const override;

    void start() { start(std::nullopt); }
    // Does nothing when started, without the node, or before the node has rendered. The position
    // set (or reached at the last stop) lies at `time`, or, without one (or one that cannot be
    // placed on the node's clock), at the node's next render: its last render plus the I/O buffer
    // duration.
    void start(std::optional<AudioGraph::AudioTime> time) override;
    // Keeps the position reached now.
    void stop() override;
    // Stops, then sets the position.
    void setPosition(double position) override;

private:
    std::weak_ptr<AudioGraph::AVAudioNode> node_;
    double idleTime_ = 0;
    std::optional<AudioGraph::AudioTime> baseTime_;
};

} // namespace OVBasePackage
