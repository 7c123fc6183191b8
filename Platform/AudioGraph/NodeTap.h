#pragma once

#include "AudioGraph/AVAudioNode.h"

namespace AudioGraph {

// Something that listens to a node's output: the engine hands it every block the node renders.
// Install with AVAudioNode::addTap. capture() runs on the render thread (no locks, allocation, logging
// or waiting); work for the control side is flagged through RenderCycle::eventsPending and done in
// deliver(), which the engine calls off the render thread.
class NodeTap {
public:
    virtual ~NodeTap() = default;
    virtual void capture(RenderCycle& cycle, const StereoBlock& block) = 0;
    virtual void deliver() {}
};

} // namespace AudioGraph
