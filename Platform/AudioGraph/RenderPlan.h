#pragma once

#include "AudioGraph/AVAudioNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace AudioGraph {

class NodeTap;

// The graph flattened for rendering: nodes in pull order, each with its output buffer and the
// indices of the steps feeding it. Built and freed off the render thread; never changed while
// rendered. The buffers come in one or more sets (slots), so that several blocks can be in flight
// at once when the plan is rendered by a pipeline.
struct RenderPlan {
    struct Step {
        AVAudioNode* node;
        std::vector<size_t> inputs;
        std::vector<NodeTap*> taps;
        // Steps from this one on that render as one cascade of biquad sections (1: on its own).
        size_t cascade = 1;
    };
    std::vector<AVAudioNode::Pointer> nodes; // keeps every node alive while the plan lives
    std::vector<std::shared_ptr<NodeTap>> taps;
    std::vector<Step> steps;
    size_t longestCascade = 0;
    uint32_t maximumFrames = 0;
    double sampleRate = 44100;
    bool synchronous = false;

    // Flattens the graph that feeds `output`, preparing every node for `setup`.
    static std::unique_ptr<RenderPlan> compile(const AVAudioNode::Pointer& output, const RenderSetup& setup);

    bool renders() const { return !steps.empty() && maximumFrames > 0; }
    // Buffer sets for `count` blocks in flight (at least one). Not while the plan renders.
    void reserveSlots(size_t count);
    // Gives back every buffer set but the first. Not while the plan renders.
    void releaseExtraSlots();
    size_t slots() const { return slots_; }
    StereoBlock block(size_t step, uint32_t frames, size_t slot = 0);

    // What one thread needs to render steps of the plan; each rendering thread has its own.
    struct Scratch {
        Scratch() = default;
        explicit Scratch(const RenderPlan& plan);
        std::vector<StereoBlock> inputBlocks;
        std::vector<DSP::BiquadSection*> cascadeSections;
    };
    Scratch renderThreadScratch; // the engine's render thread's
    // Renders the steps [first, end) for `cycle` into the buffers of `slot`; `first` and `end` lie
    // on cascade boundaries. The steps' inputs must have been rendered into the same slot.
    void renderSteps(size_t first, size_t end, RenderCycle& cycle, size_t slot, Scratch& scratch);
    // The step after the cascade (or lone step) that starts at `step`.
    size_t nextUnit(size_t step) const { return step + steps[step].cascade; }
    // Cuts the cascade that `step` lies inside in two, the second starting at `step`: the two
    // render what the one did. Not while the plan renders.
    void splitCascadeAt(size_t step);

private:
    // The first step of the cascade (or lone step) that `step` belongs to.
    size_t unitOf(size_t step) const;
    void findCascades();
    size_t renderCascade(size_t first, RenderCycle& cycle, size_t slot, Scratch& scratch);

    std::vector<float> samples_;
    size_t slots_ = 0;
};

} // namespace AudioGraph
