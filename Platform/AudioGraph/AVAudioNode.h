#pragma once

#include "AudioGraph/AudioTime.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace AudioGraph {

// One block of stereo audio: two separate float channels of `frames` samples. The graph renders
// stereo everywhere; a mono source writes the same samples to both channels.
struct StereoBlock {
    float* left = nullptr;
    float* right = nullptr;
    uint32_t frames = 0;

    void clear();
    void copyFrom(const StereoBlock& other);
    void add(const StereoBlock& other);
};

// What a node renders at, handed to prepare() before the first block (and again whenever the rate,
// the block size or the render mode changes).
struct RenderSetup {
    double sampleRate = 44100;
    uint32_t maximumFrames = 512;
    // True for offline and hand-pulled rendering: sources read their data on the rendering thread
    // instead of through a read-ahead thread, so every render of the same state is identical.
    bool synchronousReads = false;
};

// Passed through one render cycle. A node that left work for the control side (a finished
// player, a full tap window) sets `eventsPending`; the engine then calls deliverEvents() off the
// render thread.
struct RenderCycle {
    uint32_t frames = 0;
    bool eventsPending = false;
    // The engine's sample time of the cycle's first frame; it counts every frame rendered.
    int64_t sampleTime = 0;
    // The host time of the engine's sample 0 at the rate rendered now (see AudioTime::onTimeline);
    // not a number while no host times exist (offline rendering).
    double hostOrigin = std::numeric_limits<double>::quiet_NaN();
};

class NodeTap;
namespace DSP {
class BiquadSection;
}

// A node of the audio graph: it has inputs (other nodes), can be started (it processes), bypassed
// (it passes its input through unchanged, keeping every parameter) and asked whether it is started.
//
// Writing an effect node: derive from AVAudioNode, keep every parameter in a std::atomic (setters
// clamp to the parameter's range and may be called from any thread), and override
//   - prepare(setup): called off the render thread before rendering starts and when the sample rate
//     or maximum block size changes; allocate delay lines and compute coefficients here.
//   - process(block): the render thread, once per cycle, on the sum of the node's inputs, in place.
//     Never lock, allocate, log or wait in it. Read parameters with relaxed loads; smooth them if
//     needed. It is not called while the node is bypassed, so bypass costs nothing. An offline
//     render may process different nodes of one graph on different threads at once (each node's
//     blocks in order, one at a time), so a node's render state is its own.
//   - reset(): clears the DSP state (filter memories, delay lines); called off the render thread
//     while nothing renders, before an offline render, so two renders of one state are identical.
// Pass the input nodes to the constructor:
//     class Delay : public AVAudioNode {
//     public:
//         explicit Delay(std::shared_ptr<AVAudioNode> input) : AVAudioNode({std::move(input)}) {}
//     protected:
//         void prepare(const RenderSetup& setup) override;
//         void process(StereoBlock& block) override;
//         void reset() override;
//     };
// An effect that is nothing but one processor of AudioGraph::DSP derives from ProcessorNode, which
// does the three for it.
// Effect nodes start started. start() and bypass() are plain atomic switches and may be called on any
// thread while audio runs.
class AVAudioNode : public std::enable_shared_from_this<AVAudioNode> {
public:
    using Pointer = std::shared_ptr<AVAudioNode>;

    explicit AVAudioNode(std::vector<Pointer> inputs = {});
    virtual ~AVAudioNode();
    AVAudioNode(const AVAudioNode&) = delete;
    AVAudioNode& operator=(const AVAudioNode&) = delete;

    std::vector<Pointer> inputs() const;

    // Processing on; an effect then processes its input.
    virtual void start();
    // Processing off for an effect: its input passes through unchanged. A player overrides it to stop
    // playback.
    virtual void stop();
    // Passes the input through unchanged; the parameters keep their values.
    void bypass();
    virtual bool isStarted() const;
    bool isBypassed() const { return !isStarted(); }
    // Frames by which the node's output lags its input at the prepared rate, while it processes.
    virtual uint32_t latencyFrames() const { return 0; }

    // Taps on this node's output (see NodeTap). Installing or removing one is a topology change.
    void addTap(std::shared_ptr<NodeTap> tap);
    void removeTap(const std::shared_ptr<NodeTap>& tap);
    std::vector<std::shared_ptr<NodeTap>> taps() const;
    // When the node last rendered (the sample and host times of that block's start); nothing before
    // its first block.
    std::optional<AudioTime> lastRenderTime() const;
    // Whether the node is part of the graph an engine renders.
    bool isAttached() const { return engines_.load(std::memory_order_acquire) > 0; }

    // Used by the engine. ----------------------------------------------------------------------
    // Off the render thread: remembers the setup and calls prepare() when it changed.
    void prepareToRender(const RenderSetup& setup);
    void resetState() { reset(); }
    // The render thread: renders the node's output for one cycle from its inputs' outputs.
    // The default sums the inputs into `output` and, when started, calls process() on it.
    virtual void render(RenderCycle& cycle, const StereoBlock* inputs, size_t inputCount,
                        StereoBlock& output);
    // Off the render thread, after cycles that set RenderCycle::eventsPending.
    virtual void deliverEvents() {}
    // The node's one biquad section, for a node whose rendering is nothing but that section over
    // its one input while started: the engine runs a chain of such nodes as one cascade.
    virtual DSP::BiquadSection* cascadeSection() { return nullptr; }
    // The render thread, after render().
    void noteRendered(const RenderCycle& cycle) {
        lastRenderHostOrigin_.store(cycle.hostOrigin, std::memory_order_relaxed);
        lastRenderSample_.store(cycle.sampleTime, std::memory_order_release);
    }
    // An engine took the node into the graph it renders (+1) or let it go (-1).
    void noteAttachment(int change) { engines_.fetch_add(change, std::memory_order_acq_rel); }

protected:
    virtual void prepare(const RenderSetup& setup) { (void)setup; }
    virtual void process(StereoBlock& block) { (void)block; }
    virtual void reset() {}

    // Replaces the inputs (any thread but the render thread); the running graph picks it up.
    void setInputs(std::vector<Pointer> inputs);
    // The setup of the last prepare(), for nodes that need it outside rendering.
    RenderSetup renderSetup() const;

private:
    mutable std::mutex mutex_; // control side only; the render thread never touches it
    std::vector<Pointer> inputs_;
    std::vector<std::shared_ptr<NodeTap>> taps_;
    RenderSetup setup_;
    bool prepared_ = false;
    std::atomic<bool> started_{true};
    std::atomic<int64_t> lastRenderSample_{-1};
    std::atomic<double> lastRenderHostOrigin_{std::numeric_limits<double>::quiet_NaN()};
    std::atomic<int> engines_{0};
    std::atomic<double> renderRate_{44100};
};

} // namespace AudioGraph
