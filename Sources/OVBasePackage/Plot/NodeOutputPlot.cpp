/*
 * Feeds a waveform view from a node's output. The tap's block copies the samples and queues them
 * on the main queue, where updateBuffer takes them; a delivery that finds the plot gone is
 * dropped. The connected_ flag decides whether pause and resume do anything, and a posted
 * connection notification runs one after the other.
 */
#include "OVBasePackage/Plot/NodeOutputPlot.h"

#include "OVBasePackage/Engine/NodeTapRemoval.h"

#include "AudioGraph/BufferTap.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "Foundation/RunLoop.h"

#include <algorithm>
#include <vector>

namespace OVBasePackage {

using namespace UIKit;

// Callbacks hold this weakly and lock it before they use the raw pointer. It can be shared from
// within the constructor, before anything owns the plot itself.
struct NodeOutputPlot::DrawTarget {
    NodeOutputPlot* plot;
};

NodeOutputPlot::NodeOutputPlot() : NodeOutputPlot(nullptr, CGRect{}, defaultBufferSize) {}

NodeOutputPlot::NodeOutputPlot(const AudioGraph::AVAudioNode::Pointer& node, const CGRect& frame,
                               uint32_t bufferSize)
    : bufferSize_(std::max(1u, bufferSize)), target_(std::make_shared<DrawTarget>(DrawTarget{this})) {
    setFrame(frame);
    setPlotType(WaveformKit::WaveformPlotType::buffer);
    setBackgroundColor(UIColor::whiteColor());
    setColor(UIColor::hex(0x327BF6));
    setShouldCenterYAxis(true);
    // The target and the buffer size must be set by now, since installTap reads both. During
    // construction this virtual call reaches this class's version, even for a derived plot.
    setupNode(node);
    node_ = node;
    observeConnections();
}

NodeOutputPlot::~NodeOutputPlot() {
    // Done whatever connected_ says, because setConnected can change the flag without touching the
    // tap.
    removeTap();
}

void NodeOutputPlot::observeConnections() {
    auto& center = Foundation::NotificationCenter::defaultCenter();
    std::weak_ptr<DrawTarget> target = target_;
    // The plot is the main thread's: a post from elsewhere reconnects it there.
    const auto reconnectPlot = [target](const Foundation::Notification&) {
        const auto reconnect = [target] {
            if (const auto alive = target.lock())
                alive->plot->reconnect();
        };
        if (Foundation::isMainThread())
            reconnect();
        else
            Foundation::DispatchQueue::main().async(reconnect);
    };
    connectedObserver_ = center.addObserver("IAAConnected", reconnectPlot);
    disconnectedObserver_ = center.addObserver("IAADisconnected", reconnectPlot);
}

void NodeOutputPlot::setNode(const AudioGraph::AVAudioNode::Pointer& node) {
    // The pause must come while node_ is still the old node, as removeTap passes it along with the
    // tap. A paused plot ends up connected.
    pause();
    node_ = node;
    resume();
}

void NodeOutputPlot::setupNode(const AudioGraph::AVAudioNode::Pointer& node) {
    if (!connected_ && node)
        installTap(node);
    connected_ = true;
}

void NodeOutputPlot::pause() {
    if (!connected_)
        return;
    removeTap();
    connected_ = false;
}

void NodeOutputPlot::resume() {
    if (!connected_ && node_)
        installTap(node_);
    connected_ = true;
}

void NodeOutputPlot::reconnect() {
    pause();
    resume();
}

void NodeOutputPlot::installTap(const AudioGraph::AVAudioNode::Pointer& node) {
    const uint32_t frames = bufferSize_;
    std::weak_ptr<DrawTarget> target = target_;
    tap_ = std::make_shared<AudioGraph::BufferTap>(
        node, frames, [target, frames](const AVFoundation::AVAudioPCMBuffer& buffer, AudioGraph::AudioTime) {
            if (buffer.channelCount() == 0)
                return;
            // Never more than the tap delivered.
            const uint32_t count = std::min(buffer.frameLength(), frames);
            // The copy lets the main queue read the samples after this block has returned. With
            // 1024 frames asked for, a delivery of 4096 is cut to 1024 and one of 512 is kept
            // whole.
            std::vector<float> samples(buffer.channelData(0), buffer.channelData(0) + count);
            Foundation::DispatchQueue::main().async([target, samples = std::move(samples)] {
                const auto alive = target.lock();
                if (!alive) {
                    Foundation::NSLog("Unable to create strong reference to self");
                    return;
                }
                alive->plot->updateBuffer(samples.data(), uint32_t(samples.size()));
            });
        });
    tap_->install();
}

void NodeOutputPlot::removeTap() {
    removeNodeTap(tap_.get(), node_.get());
    tap_.reset();
}

} // namespace OVBasePackage
