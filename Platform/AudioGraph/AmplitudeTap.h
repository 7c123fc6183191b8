#pragma once

#include "AudioGraph/NodeTap.h"
#include "Foundation/DispatchQueue.h"

#include <functional>

namespace AudioGraph {

enum class StereoMode { left, right, center };
enum class AnalysisMode { rms, peak };

// Measures a node's output level over consecutive, non-overlapping windows of `bufferSize` frames:
// the RMS or the peak of each channel. The last window's levels are readable from any thread; the
// handler, if any, gets the level chosen by the stereo mode (centre: the mean of both) on `queue`
// after each window.
class AmplitudeTap final : public NodeTap, public std::enable_shared_from_this<AmplitudeTap> {
public:
    using Handler = std::function<void(float amplitude)>;

    AmplitudeTap(AVAudioNode::Pointer node, uint32_t bufferSize = 1024,
                 StereoMode stereoMode = StereoMode::center, AnalysisMode analysisMode = AnalysisMode::rms,
                 Foundation::DispatchQueue* queue = &Foundation::DispatchQueue::main(), Handler handler = {});
    ~AmplitudeTap() override;

    // Installs the tap on the node; stop() removes it and zeroes the levels.
    void start();
    void stop();
    bool isStarted() const { return started_; }

    float leftAmplitude() const { return left_.load(std::memory_order_relaxed); }
    float rightAmplitude() const { return right_.load(std::memory_order_relaxed); }
    float amplitude() const;
    uint32_t bufferSize() const { return bufferSize_; }

    void capture(RenderCycle& cycle, const StereoBlock& block) override;
    void deliver() override;

private:
    std::weak_ptr<AVAudioNode> node_; // the node owns its installed taps
    const uint32_t bufferSize_;
    const StereoMode stereoMode_;
    const AnalysisMode analysisMode_;
    Foundation::DispatchQueue* queue_;
    Handler handler_;
    std::atomic<bool> started_{false};
    std::atomic<float> left_{0};
    std::atomic<float> right_{0};
    std::atomic<uint64_t> windows_{0};
    uint64_t deliveredWindows_ = 0; // delivering side only
    // Render-thread state of the window being measured.
    uint32_t position_ = 0;
    double sumLeft_ = 0, sumRight_ = 0;
};

} // namespace AudioGraph
