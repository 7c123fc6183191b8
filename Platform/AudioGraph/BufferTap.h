#pragma once

#include "AVFoundation/AVAudioPCMBuffer.h"
#include "AudioGraph/NodeTap.h"
#include "AudioGraph/SPSCQueue.h"
#include "AudioGraph/StereoRing.h"
#include "Foundation/DispatchQueue.h"

#include <functional>
#include <memory>

namespace AudioGraph {

// Hands a node's output over in consecutive stereo buffers of `bufferSize` frames, each with the
// engine time (sample and host time) of its first frame, on the tap's own serial queue. Buffers the handler
// cannot take fast enough are dropped whole (the ring holds about a second).
class BufferTap final : public NodeTap, public std::enable_shared_from_this<BufferTap> {
public:
    using Handler = std::function<void(const AVFoundation::AVAudioPCMBuffer& buffer, AudioTime time)>;

    BufferTap(AVAudioNode::Pointer node, uint32_t bufferSize, Handler handler);
    ~BufferTap() override;

    // Installs the tap on the node; remove() takes it off. Neither waits for the queue.
    void install();
    void remove();
    bool isInstalled() const { return installed_; }
    uint32_t bufferSize() const { return bufferSize_; }

    void capture(RenderCycle& cycle, const StereoBlock& block) override;
    void deliver() override;

private:
    struct Mark {
        uint64_t frame;     // index in the captured stream
        int64_t sampleTime; // the engine time of that frame
        double hostOrigin;  // the host time of the engine's sample 0 from that frame on
    };

    std::weak_ptr<AVAudioNode> node_; // the node owns its installed taps
    const uint32_t bufferSize_;
    Handler handler_;
    Foundation::DispatchQueue queue_{"tap"};
    std::atomic<bool> installed_{false};
    StereoRing ring_;
    SPSCQueue<Mark> marks_{4096};
    // Render-thread side.
    uint64_t captured_ = 0;
    int64_t expectedSample_ = -1;
    double markedOrigin_ = 0;
    // Delivering side.
    uint64_t delivered_ = 0;
    Mark mark_{0, 0, 0};
    std::optional<Mark> nextMark_;
};

} // namespace AudioGraph
