#pragma once

#include "Biquads/DirectForm.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Biquads {

// The most sections a wavefront runs together.
inline constexpr size_t mostSectionsTogether = 16;

namespace wavefront {

// A section of the wavefront while it runs: its taps and the samples it keeps.
template <typename Section> struct Lane {
    using Frame = typename Section::Frame;
    BiquadTaps<Frame> taps;
    BiquadHistory<Frame> history;
    Frame advance(Frame x) { return stepDirectForm<Section::order>(taps, history, x); }
};

// Steps [from, to) of the wavefront over `count` sections and frames [start, frames), each section
// at a step taking the frame it has, if any.
template <typename Lane, typename Block>
void runSteps(Lane* lanes, typename Lane::Frame* waiting, size_t count, uint32_t start, uint32_t frames,
              int64_t from, int64_t to, Block block) {
    const int64_t depth = int64_t(count);
    for (int64_t t = from; t < to; ++t) {
        if (t < int64_t(frames)) {
            waiting[0] = block.load(uint32_t(t));
        }
        // From the last section back, so each takes its frame before the one before it gives the next.
        for (int64_t s = std::min(depth - 1, t - int64_t(start)); s >= 0; --s) {
            const int64_t i = t - s;
            if (i >= int64_t(frames)) {
                break;
            }
            const auto y = lanes[s].advance(waiting[s]);
            if (s == depth - 1) {
                block.store(uint32_t(i), y);
            } else {
                waiting[s + 1] = block.handOn(y);
            }
        }
    }
}

// Steps [from, to) of the wavefront over N sections, where every section has a frame: the same as
// runSteps, with the sections' state kept in registers.
template <size_t N, typename Lane, typename Block>
void runFullSteps(Lane* lanes, typename Lane::Frame* waiting, int64_t from, int64_t to, Block block) {
    Lane local[N];
    typename Lane::Frame next[N];
    for (size_t s = 0; s < N; ++s) {
        local[s] = lanes[s], next[s] = waiting[s];
    }
    for (int64_t t = from; t < to; ++t) {
        next[0] = block.load(uint32_t(t));
        block.store(uint32_t(t - int64_t(N - 1)), local[N - 1].advance(next[N - 1]));
        [&]<size_t... S>(std::index_sequence<S...>) {
            // From the last but one section back to the first.
            ((next[N - 1 - S] = block.handOn(local[N - 2 - S].advance(next[N - 2 - S]))), ...);
        }
        (std::make_index_sequence<N - 1>{});
    }
    for (size_t s = 0; s < N; ++s) {
        lanes[s] = local[s], waiting[s] = next[s];
    }
}

// Beyond five sections the state no longer fits in the registers, and the loop for any number is
// faster.
inline constexpr size_t mostSectionsInRegisters = 5;

// runFullSteps for `count` sections, 1 to mostSectionsInRegisters.
template <typename Lane, typename Block, size_t... N>
void runFullStepsOf(size_t count, Lane* lanes, typename Lane::Frame* waiting, int64_t from, int64_t to,
                    Block block, std::index_sequence<N...>) {
    ((count == N + 1 ? runFullSteps<N + 1>(lanes, waiting, from, to, block) : void()), ...);
}

} // namespace wavefront

// Runs frames [start, frames) of `block` through `count` sections (at most mostSectionsTogether),
// none of them gliding, in place, as going through them frame by frame would, bit for bit. A
// wavefront: at step t section s takes frame t - s, which the section before it gave at the step
// before, so the sections of one step depend on none of each other. While every section of a
// short cascade has a frame, the steps run in a loop made for its number of sections.
template <typename Section, typename Block>
void runWavefront(Section* const* sections, size_t count, Block block, uint32_t start, uint32_t frames) {
    using Lane = wavefront::Lane<Section>;
    if (count == 0) {
        return;
    }
    Lane lanes[mostSectionsTogether];
    for (size_t s = 0; s < count; ++s) {
        lanes[s] = {sections[s]->taps(), sections[s]->history()};
    }
    typename Lane::Frame waiting[mostSectionsTogether]; // waiting[s]: the frame section s takes next
    const int64_t depth = int64_t(count);
    const int64_t full = int64_t(start) + depth - 1; // the first step at which every section has a frame
    const int64_t end = int64_t(frames) + depth - 1;
    if (count <= wavefront::mostSectionsInRegisters && full < int64_t(frames)) {
        wavefront::runSteps(lanes, waiting, count, start, frames, start, full, block);
        wavefront::runFullStepsOf(count, lanes, waiting, full, frames, block,
                                  std::make_index_sequence<wavefront::mostSectionsInRegisters>{});
        wavefront::runSteps(lanes, waiting, count, start, frames, frames, end, block);
    } else {
        wavefront::runSteps(lanes, waiting, count, start, frames, start, end, block);
    }
    for (size_t s = 0; s < count; ++s) {
        sections[s]->history() = lanes[s].history;
    }
}

} // namespace Biquads
