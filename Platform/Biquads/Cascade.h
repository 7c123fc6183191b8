#pragma once

#include "Biquads/Section.h"
#include "Biquads/Wavefront.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Biquads {

// What a section of a cascade hands the next: its output as the block's samples hold it, as
// separate passes over the block would, or its output in full.
enum class HandOn { asStored, inFull };

// A block that a cascade runs over gives its frame i (load), takes the output for it (store) and
// makes what a section gives into what the next takes (handOn). This one is one channel of
// single-precision samples, run in double precision.
template <HandOn passing = HandOn::asStored> struct MonoSamples {
    float* samples;
    double load(uint32_t i) const { return samples[i]; }
    void store(uint32_t i, double y) const { samples[i] = static_cast<float>(y); }
    double handOn(double y) const {
        if constexpr (passing == HandOn::asStored) {
            return static_cast<float>(y);
        } else {
            return y;
        }
    }
};

namespace cascade {

// Frames [from, to) of the block through every section, frame by frame.
template <typename Section, typename Block>
void runFrames(Section* const* sections, size_t count, Block block, uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; ++i) {
        auto x = block.load(i);
        for (size_t s = 0; s < count; ++s) {
            x = block.handOn(sections[s]->step(x));
        }
        block.store(i, x);
    }
}

template <bool inWavefront, typename SectionAt, typename Block>
void run(size_t count, SectionAt sectionAt, Block block, uint32_t frames) {
    using Section = std::remove_reference_t<std::invoke_result_t<SectionAt&, size_t>>;
    Section* part[mostSectionsTogether];
    for (size_t first = 0; first < count; first += mostSectionsTogether) {
        const size_t n = std::min(mostSectionsTogether, count - first);
        uint32_t glided = 0; // the frames until every glide of the part has ended
        for (size_t s = 0; s < n; ++s) {
            part[s] = &sectionAt(first + s);
            glided = std::max(glided, std::min(frames, part[s]->glideLeft()));
        }
        if constexpr (inWavefront) {
            runFrames(part, n, block, 0, glided);
            runWavefront(part, n, block, glided, frames);
        } else {
            runFrames(part, n, block, 0, frames);
        }
        for (size_t s = 0; s < n; ++s) {
            part[s]->forgetIfSpoiled();
        }
    }
}

} // namespace cascade

// The loop of every chain of biquad sections: runs `count` sections, sectionAt(s) the s-th (a
// Section&), one after another over frames [0, frames) of `block`, in place. Every frame goes
// through all of them before the next, so the sections' recursions overlap; the result is that of
// each section over the whole block in turn, sample for sample. After the block, a section that a
// sample which is not a finite number spoiled starts again from silence.
template <typename SectionAt, typename Block>
void runCascadeFrameByFrame(size_t count, SectionAt sectionAt, Block block, uint32_t frames) {
    cascade::run<false>(count, sectionAt, block, frames);
}

// The same loop, the frames after every glide run in a wavefront (see Wavefront.h), which gives
// the same, bit for bit, in less time.
template <typename SectionAt, typename Block>
void runCascade(size_t count, SectionAt sectionAt, Block block, uint32_t frames) {
    cascade::run<true>(count, sectionAt, block, frames);
}

} // namespace Biquads
