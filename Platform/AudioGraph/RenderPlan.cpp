/*
 * Turns a node graph into an ordered list of steps and renders ranges of that list. compile()
 * walks back from the output, lists inputs before their readers, allocates one buffer set and
 * marks the biquad cascades. renderSteps() then runs through the steps, each one reading blocks
 * that earlier steps left in the same slot. reserveSlots(), releaseExtraSlots() and
 * splitCascadeAt() alter the buffers or the grouping, so they belong between renders.
 */
#include "AudioGraph/RenderPlan.h"

#include "AudioGraph/DSP/BiquadSection.h"
#include "AudioGraph/NodeTap.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>

namespace AudioGraph {

std::unique_ptr<RenderPlan> RenderPlan::compile(const AVAudioNode::Pointer& output,
                                                const RenderSetup& setup) {
    auto plan = std::make_unique<RenderPlan>();
    plan->maximumFrames = setup.maximumFrames;
    plan->sampleRate = setup.sampleRate;
    plan->synchronous = setup.synchronousReads;
    if (output) {
        std::unordered_map<AVAudioNode*, size_t> index;
        std::set<AVAudioNode*> visiting;
        // Depth-first, inputs before the node; a node feeding several others is rendered once; a
        // cycle is cut.
        std::function<std::optional<size_t>(const AVAudioNode::Pointer&)> visit =
            [&](const AVAudioNode::Pointer& node) -> std::optional<size_t> {
            if (auto found = index.find(node.get()); found != index.end())
                return found->second;
            // A node met again while its own inputs are being visited closes a loop, and only that
            // connection is dropped: if A reads B and B reads A, then starting from A, B is listed
            // without inputs and A still reads B.
            if (!visiting.insert(node.get()).second)
                return std::nullopt;
            std::vector<size_t> inputs;
            for (const auto& input : node->inputs()) {
                if (!input)
                    continue;
                if (auto step = visit(input))
                    inputs.push_back(*step);
            }
            visiting.erase(node.get());
            node->prepareToRender(setup);
            Step step{node.get(), inputs, {}};
            // The step keeps bare pointers for rendering; the shared pointers in plan->taps and
            // plan->nodes keep them valid as long as the plan lives.
            for (const auto& tap : node->taps()) {
                step.taps.push_back(tap.get());
                plan->taps.push_back(tap);
            }
            plan->nodes.push_back(node);
            plan->steps.push_back(std::move(step));
            index[node.get()] = plan->steps.size() - 1;
            return plan->steps.size() - 1;
        };
        visit(output);
    }
    // The order matters: the buffer size depends on the finished step list, and the scratch on the
    // longestCascade that findCascades() sets.
    plan->reserveSlots(1);
    plan->findCascades();
    plan->renderThreadScratch = Scratch(*plan);
    return plan;
}

// Sized for the step with the most inputs and for the longest cascade, so rendering never has to
// grow it.
RenderPlan::Scratch::Scratch(const RenderPlan& plan) : cascadeSections(plan.longestCascade, nullptr) {
    size_t mostInputs = 0;
    for (const auto& step : plan.steps)
        mostInputs = std::max(mostInputs, step.inputs.size());
    inputBlocks.resize(mostInputs);
}

void RenderPlan::reserveSlots(size_t count) {
    count = std::max<size_t>(count, 1);
    // A smaller request keeps the buffers as they are, while a larger one clears all of them to
    // silence.
    if (count <= slots_)
        return;
    samples_.assign(count * steps.size() * 2 * size_t(maximumFrames), 0.0f);
    slots_ = count;
}

void RenderPlan::releaseExtraSlots() {
    if (slots_ <= 1)
        return;
    // A fresh vector: shrinking the old one in place may keep all of its memory.
    samples_ = std::vector<float>(steps.size() * 2 * size_t(maximumFrames), 0.0f);
    slots_ = 1;
}

StereoBlock RenderPlan::block(size_t step, uint32_t frames, size_t slot) {
    // Ordered by slot, then step, then left before right: with 3 steps and 512 maximum frames,
    // slot 1, step 2 begins at (3 + 2) * 1024 = 5120 and its right channel at 5632. `frames` must
    // not exceed maximumFrames, or left would run into right.
    float* base = samples_.data() + (slot * steps.size() + step) * 2 * size_t(maximumFrames);
    return StereoBlock{base, base + maximumFrames, frames};
}

size_t RenderPlan::unitOf(size_t step) const {
    // Walks from step 0 because only the first step of a cascade holds its length; a step inside
    // one cannot tell where it began.
    size_t first = 0;
    while (nextUnit(first) <= step)
        first = nextUnit(first);
    return first;
}

void RenderPlan::splitCascadeAt(size_t step) {
    const size_t first = unitOf(step);
    if (first == step)
        return;
    // The second part is measured before the first is shortened, since nextUnit(first) reads the
    // old length: 5 steps from step 2, cut at step 4, become 2 steps from 2 and 3 from 4.
    steps[step].cascade = nextUnit(first) - step;
    steps[first].cascade = step - first;
}

// Marks each run of biquad steps where every one after the first takes only the one before it,
// whose output nothing else reads or taps: such a run renders as one cascade into its last block.
void RenderPlan::findCascades() {
    std::vector<size_t> readers(steps.size(), 0);
    for (const auto& step : steps)
        for (size_t input : step.inputs)
            ++readers[input];
    longestCascade = 0;
    for (size_t first = 0; first < steps.size();) {
        size_t last = first;
        // The first step needs exactly one input because a cascade starts from a copy of one
        // block. If a source at step 0 feeds biquads 1, 2 and 3 in a chain, step 1 gets a cascade
        // of 3; a tap on step 2 ends the run there and leaves step 3 on its own.
        if (steps[first].node->cascadeSection() && steps[first].inputs.size() == 1)
            while (last + 1 < steps.size() && steps[last + 1].node->cascadeSection() &&
                   steps[last + 1].inputs == std::vector<size_t>{last} && readers[last] == 1 &&
                   steps[last].taps.empty())
                ++last;
        steps[first].cascade = last - first + 1;
        longestCascade = std::max(longestCascade, last - first + 1);
        first = last + 1;
    }
}

// Renders the cascade that starts at step `first` into its last step's block, as each of its steps
// in turn would; returns that last step.
size_t RenderPlan::renderCascade(size_t first, RenderCycle& cycle, size_t slot, Scratch& scratch) {
    const size_t last = first + steps[first].cascade - 1;
    StereoBlock output = block(last, cycle.frames, slot);
    // Copied because the sections then filter this block in place, and the input's own block may
    // have other readers.
    output.copyFrom(block(steps[first].inputs[0], cycle.frames, slot));
    // A node that is not started adds no section, so the sound passes it unfiltered, yet
    // noteRendered() is still called on it below.
    size_t started = 0;
    for (size_t s = first; s <= last; ++s)
        if (steps[s].node->isStarted())
            scratch.cascadeSections[started++] = steps[s].node->cascadeSection();
    DSP::BiquadSection::processCascade(scratch.cascadeSections.data(), started, output.left, output.right,
                                       cycle.frames);
    for (size_t s = first; s <= last; ++s)
        steps[s].node->noteRendered(cycle);
    // Only the last step can have taps, since findCascades() ends a run at a tapped step.
    for (NodeTap* tap : steps[last].taps)
        tap->capture(cycle, output);
    return last;
}

void RenderPlan::renderSteps(size_t first, size_t end, RenderCycle& cycle, size_t slot, Scratch& scratch) {
    for (size_t s = first; s < end; ++s) {
        auto& step = steps[s];
        if (step.cascade > 1) {
            // Moves on to the cascade's last step, from which the loop's increment reaches the
            // next unit.
            s = renderCascade(s, cycle, slot, scratch);
            continue;
        }
        for (size_t i = 0; i < step.inputs.size(); ++i)
            scratch.inputBlocks[i] = block(step.inputs[i], cycle.frames, slot);
        StereoBlock output = block(s, cycle.frames, slot);
        step.node->render(cycle, scratch.inputBlocks.data(), step.inputs.size(), output);
        step.node->noteRendered(cycle);
        for (NodeTap* tap : step.taps)
            tap->capture(cycle, output);
    }
}

} // namespace AudioGraph
