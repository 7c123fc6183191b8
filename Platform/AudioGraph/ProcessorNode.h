#pragma once

#include "AudioGraph/AVAudioNode.h"

#include <utility>

namespace AudioGraph {

// An effect node that is one processor of AudioGraph::DSP over its one input. The processor is a
// base of the node, not a member behind a pointer: prepare(), process() and reset() call straight
// into it, so rendering costs what the processor costs. The processor's own interface stays
// hidden; a node names the parameters it offers with using-declarations, or renames them.
//
// A processor has prepare(sampleRate, maximumFrames), process(left, right, frames) and reset(),
// with the render-thread rules of AVAudioNode.
template <typename Processor> class ProcessorNode : public AVAudioNode, protected Processor {
protected:
    // The arguments after the input go to the processor's constructor.
    template <typename... Arguments>
    explicit ProcessorNode(Pointer input, Arguments&&... arguments)
        : AVAudioNode({std::move(input)}), Processor(std::forward<Arguments>(arguments)...) {}

    void prepare(const RenderSetup& setup) override {
        Processor::prepare(setup.sampleRate, setup.maximumFrames);
    }
    void process(StereoBlock& block) override { Processor::process(block.left, block.right, block.frames); }
    void reset() override { Processor::reset(); }
};

} // namespace AudioGraph
