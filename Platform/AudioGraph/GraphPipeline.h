#pragma once

#include "AudioGraph/RenderPlan.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace AudioGraph {

// Renders the blocks of an offline render on several threads. The plan's steps are cut into
// consecutive stages of about equal cost (a cascade of sections may be cut between two of its
// sections), each rendered by a thread of its own, block after block:
// while one stage renders a block, the next renders the block before it. Every node still renders
// its blocks in order, one at a time, so the output is the same, sample for sample, as rendering
// each block through the whole plan.
class GraphPipeline {
public:
    // The stages a pipeline may have on this machine (0: pipelining would not help).
    static size_t availableStages();

    // Cuts `plan` into at most `stages` stages, from `unitCosts`: the cost of each unit of the
    // plan (a cascade or a lone step, indexed by its first step; other entries are ignored). Cuts
    // inside a cascade split it in the plan.
    GraphPipeline(RenderPlan& plan, const std::vector<double>& unitCosts, size_t stages);
    // The buffer sets the pipeline needed go back: the plan keeps the one it renders with alone.
    ~GraphPipeline();
    GraphPipeline(const GraphPipeline&) = delete;
    GraphPipeline& operator=(const GraphPipeline&) = delete;

    struct Blocks {
        int64_t firstSample;  // the sample time of the first block's first frame
        uint32_t blockFrames; // every block but the last has this many frames
        int64_t frames;       // in all
    };
    // Renders `blocks`, calling `consume(output, eventsPending)` on the calling thread for each block
    // in order while later blocks render; `eventsPending` tells whether a node of the block asked
    // for its events to be delivered. Before each block the first stage asks `interrupted()`; once
    // it says yes, no more blocks are started. Whatever a stage or `consume` throws is rethrown
    // here, after every stage has stopped.
    void render(const Blocks& blocks, const std::function<void(const StereoBlock&, bool)>& consume,
                const std::function<bool()>& interrupted);

private:
    size_t stages() const { return bounds_.size() - 1; }

    RenderPlan& plan_;
    std::vector<size_t> bounds_; // the first step of each stage, and the plan's step count last
};

} // namespace AudioGraph
