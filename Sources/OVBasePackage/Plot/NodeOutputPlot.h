#pragma once

#include "AudioGraph/AVAudioNode.h"
#include "Foundation/NotificationCenter.h"
#include "WaveformKit/WaveformPlotView.h"

#include <cstdint>
#include <memory>

namespace AudioGraph {
class BufferTap;
}

namespace OVBasePackage {

// Draws the live output of a node: a tap on the node hands over buffers of `bufferSize` frames and
// the plot draws the first channel of the latest one, on a white ground about a centred axis. The
// tap is taken off and put back when "IAAConnected" or "IAADisconnected" is posted.
class NodeOutputPlot : public WaveformKit::WaveformPlotView {
public:
    static constexpr uint32_t defaultBufferSize = 1024;

    // As a plot decoded from a nib: no node yet.
    NodeOutputPlot();
    // A plot of `node`'s output in `frame`. A buffer size of 0 is taken as 1.
    NodeOutputPlot(const AudioGraph::AVAudioNode::Pointer& node, const UIKit::CGRect& frame,
                   uint32_t bufferSize = defaultBufferSize);
    ~NodeOutputPlot() override;

    // Whether the tap is installed or meant to be (a plot without a node counts as connected).
    bool isConnected() const { return connected_; }
    void setConnected(bool connected) { connected_ = connected; }
    bool isNotConnected() const { return !connected_; }
    uint32_t bufferSize() const { return bufferSize_; }

    const AudioGraph::AVAudioNode::Pointer& node() const { return node_; }
    // Takes the tap off the old node and puts it on the new one.
    void setNode(const AudioGraph::AVAudioNode::Pointer& node);

    // When not connected, taps `node` (if given); the plot counts as connected afterwards.
    virtual void setupNode(const AudioGraph::AVAudioNode::Pointer& node);
    // When connected, takes the tap off.
    void pause();
    // When not connected, taps the node (if there is one); connected afterwards.
    void resume();
    void reconnect();

private:
    struct DrawTarget;

    void observeConnections();
    void installTap(const AudioGraph::AVAudioNode::Pointer& node);
    void removeTap();

    bool connected_ = false;
    uint32_t bufferSize_ = defaultBufferSize;
    AudioGraph::AVAudioNode::Pointer node_;
    std::shared_ptr<AudioGraph::BufferTap> tap_;
    // What the tap's deliveries reach on the main queue; it goes with the plot.
    std::shared_ptr<DrawTarget> target_;
    Foundation::ObserverToken connectedObserver_;
    Foundation::ObserverToken disconnectedObserver_;
};

} // namespace OVBasePackage
