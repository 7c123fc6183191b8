#include "AudioGraph/DSP/BiquadSection.h"

#include "Biquads/DenormalGuard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace AudioGraph::DSP {

using Biquads::BiquadHistory;
using Biquads::BiquadTaps;
using Biquads::StateVariableForm;

namespace {

bool isFilter(BiquadKind kind) {
    return kind == BiquadKind::highPass || kind == BiquadKind::lowPass;
}

constexpr uint32_t maximumGlideFrames = 256;

BiquadTaps<double2> taps(const BiquadCoefficients& c) {
    return {splat(c.b0), splat(c.b1), splat(c.b2), splat(c.a1), splat(c.a2)};
}

// Takes frame x through the section.
inline double2 step(const BiquadTaps<double2>& c, BiquadHistory<double2>& h, double2 x) {
    return Biquads::stepDirectForm<Biquads::FeedbackOrder::previousOutputLast>(c, h, x);
}

// One section of a cascade while it runs.
struct Lane {
    BiquadTaps<double2> c;
    BiquadHistory<double2> history;
};

inline double2 advance(Lane& lane, double2 x) {
    return step(lane.c, lane.history, x);
}

// Steps [from, to) of the wavefront over `count` sections and frames [start, frames), each section
// at a step taking the frame it has, if any.
void runWavefrontSteps(Lane* lanes, double2* waiting, size_t count, uint32_t start, uint32_t frames,
                       int64_t from, int64_t to, float* left, float* right) {
    const int64_t depth = int64_t(count);
    for (int64_t t = from; t < to; ++t) {
        if (t < int64_t(frames))
            waiting[0] = loadFrame(left, right, uint32_t(t));
        // From the last section back, so each takes its frame before the one before it gives the next.
        for (int64_t s = std::min(depth - 1, t - int64_t(start)); s >= 0; --s) {
            const int64_t i = t - s;
            if (i >= int64_t(frames))
                break;
            const double2 y = advance(lanes[s], waiting[s]);
            if (s == depth - 1)
                storeFrame(left, right, uint32_t(i), y);
            else // what process() would have stored for the next section: single precision
                waiting[s + 1] = roundToSingle(y);
        }
    }
}

// Steps [from, to) of the wavefront over N sections, where every section has a frame: the same
// as runWavefrontSteps, with the sections' state kept in registers.
template <size_t N>
void runFullWavefrontSteps(Lane* lanes, double2* waiting, int64_t from, int64_t to, float* left,
                           float* right) {
    Lane local[N];
    double2 next[N];
    for (size_t s = 0; s < N; ++s)
        local[s] = lanes[s], next[s] = waiting[s];
    for (int64_t t = from; t < to; ++t) {
        next[0] = loadFrame(left, right, uint32_t(t));
        storeFrame(left, right, uint32_t(t - int64_t(N - 1)), advance(local[N - 1], next[N - 1]));
        [&]<size_t... S>(std::index_sequence<S...>) {
            // From the last but one section back to the first.
            ((next[N - 1 - S] = roundToSingle(advance(local[N - 2 - S], next[N - 2 - S]))), ...);
        }
        (std::make_index_sequence<N - 1>{});
    }
    for (size_t s = 0; s < N; ++s)
        lanes[s] = local[s], waiting[s] = next[s];
}

// Beyond five sections the state no longer fits in the registers, and the loop for any number is
// faster.
constexpr size_t mostSectionsInRegisters = 5;
using FullWavefrontSteps = void (*)(Lane*, double2*, int64_t, int64_t, float*, float*);
const std::array<FullWavefrontSteps, mostSectionsInRegisters>& fullSteps() {
    static constexpr auto table = []<size_t... N>(std::index_sequence<N...>) {
        return std::array<FullWavefrontSteps, sizeof...(N)>{&runFullWavefrontSteps<N + 1>...};
    }
    (std::make_index_sequence<mostSectionsInRegisters>{});
    return table;
}

} // namespace

BiquadSection::BiquadSection(BiquadKind kind) : kind_(kind), frequency_(isFilter(kind) ? 6900.0f : 1000.0f) {}

void BiquadSection::setFrequency(float hertz) {
    if (std::isnan(hertz))
        return;
    frequency_.store(isFilter(kind_) ? std::clamp(hertz, 10.0f, 22050.0f)
                                     : std::clamp(hertz, 12.0f, 20000.0f),
                     std::memory_order_relaxed);
}

void BiquadSection::setResonance(float decibels) {
    if (!std::isnan(decibels))
        resonance_.store(std::clamp(decibels, -20.0f, 40.0f), std::memory_order_relaxed);
}

void BiquadSection::setGain(float linear) {
    if (!std::isnan(linear))
        gain_.store(std::clamp(linear, 0.0f, 10.0f), std::memory_order_relaxed);
}

void BiquadSection::setQ(float q) {
    if (!std::isnan(q))
        q_.store(std::clamp(q, 0.0f, 2.0f), std::memory_order_relaxed);
}

BiquadSection::Parameters BiquadSection::loadParameters() const {
    return {frequency_.load(std::memory_order_relaxed), resonance_.load(std::memory_order_relaxed),
            gain_.load(std::memory_order_relaxed), q_.load(std::memory_order_relaxed)};
}

BiquadCoefficients BiquadSection::design(const Parameters& p) const {
    if (isFilter(kind_)) {
        // Resonance 0 dB is the Butterworth Q; the section's gain at the cut-off equals its Q.
        const double q = std::pow(10.0, p.resonance / 20.0) * std::sqrt(0.5);
        return designBiquad(kind_, sampleRate_, p.frequency, 0.0, q);
    }
    const double gainDb = 20.0 * std::log10(std::max(double(p.gain), 1e-5));
    return designBiquad(kind_, sampleRate_, p.frequency, gainDb, p.q);
}

BiquadCoefficients BiquadSection::targetCoefficients() const {
    return design(loadParameters());
}

void BiquadSection::prepare(double sampleRate, uint32_t) {
    sampleRate_ = sampleRate;
    applied_ = loadParameters();
    coefficients_ = design(applied_);
    designed_ = true;
    reset();
}

// Nothing renders now: the next block starts on the current parameters' coefficients instead of
// gliding from stale ones, so two renders of one state are identical.
void BiquadSection::reset() {
    history_ = {};
    glideState_ = {};
    glideLeft_ = 0;
    designed_ = false;
}

bool BiquadSection::glidesNext() const {
    return !designed_ || glideLeft_ > 0 || !(loadParameters() == applied_);
}

StateVariableForm BiquadSection::formInUse() const {
    const StateVariableForm installed = Biquads::stateVariableForm(coefficients_);
    if (glideLeft_ == 0)
        return installed;
    return Biquads::stateVariableFormBetween(
        glideStart_, installed, Biquads::glideReached(maximumGlideFrames - glideLeft_, maximumGlideFrames));
}

void BiquadSection::process(float* left, float* right, uint32_t frames) {
    Biquads::DenormalGuard guard;
    BiquadHistory<double2> history = history_;
    uint32_t i = 0;

    const Parameters wanted = loadParameters();
    if (!designed_) {
        coefficients_ = design(wanted);
        applied_ = wanted;
        designed_ = true;
    } else if (!(wanted == applied_)) {
        // Keep in step with processCascade(), which glides through this path. A glide under way
        // goes on from where it is, with the state it carries.
        const StateVariableForm start = formInUse();
        if (glideLeft_ == 0)
            glideState_ = stateOfHistory(start, history.x1, history.x2, history.y1, history.y2);
        coefficients_ = design(wanted);
        applied_ = wanted;
        glideStart_ = start;
        glideTarget_ = Biquads::stateVariableForm(coefficients_);
        glideLeft_ = maximumGlideFrames;
    }
    for (; i < frames && glideLeft_ > 0; ++i) {
        --glideLeft_;
        const double reached = Biquads::glideReached(maximumGlideFrames - glideLeft_, maximumGlideFrames);
        const double2 x = loadFrame(left, right, i);
        const double2 y =
            advance(Biquads::stateVariableFormBetween(glideStart_, glideTarget_, reached), glideState_, x);
        Biquads::remember(history, x, y);
        storeFrame(left, right, i, y);
    }

    const BiquadTaps<double2> c = taps(coefficients_);
    for (; i < frames; ++i)
        storeFrame(left, right, i, step(c, history, loadFrame(left, right, i)));
    if (Biquads::forgetIfSpoiled(history, glideState_.band, glideState_.low))
        glideState_ = {};
    history_ = history;
}

void BiquadSection::processCascade(BiquadSection* const* sections, size_t count, float* left, float* right,
                                   uint32_t frames) {
    if (count > maximumCascade) {
        for (size_t s = 0; s < count; ++s)
            sections[s]->process(left, right, frames);
        return;
    }
    // A block that starts with a glide runs it section by section, over the frames a glide covers
    // (the whole block where it is shorter, so no glide is left after them).
    uint32_t start = 0;
    for (size_t s = 0; s < count && start == 0; ++s)
        if (sections[s]->glidesNext())
            start = std::min(frames, maximumGlideFrames);
    if (start > 0)
        for (size_t s = 0; s < count; ++s)
            sections[s]->process(left, right, start);

    if (count == 0)
        return;
    Biquads::DenormalGuard guard;
    Lane lanes[maximumCascade];
    for (size_t s = 0; s < count; ++s) {
        const BiquadSection& section = *sections[s];
        lanes[s] = {taps(section.coefficients_), section.history_};
    }
    // A wavefront: at step t section s takes frame t - s, which the section before it gave at the
    // step before, so the sections of one step depend on none of each other. While every section
    // of a short cascade has a frame, the steps run in a loop made for its number of sections.
    double2 waiting[maximumCascade]; // waiting[s]: the frame section s takes next
    const int64_t depth = int64_t(count);
    const int64_t full = int64_t(start) + depth - 1; // the first step at which every section has a frame
    const int64_t end = int64_t(frames) + depth - 1;
    if (count <= mostSectionsInRegisters && full < int64_t(frames)) {
        runWavefrontSteps(lanes, waiting, count, start, frames, start, full, left, right);
        fullSteps()[count - 1](lanes, waiting, full, frames, left, right);
        runWavefrontSteps(lanes, waiting, count, start, frames, frames, end, left, right);
    } else {
        runWavefrontSteps(lanes, waiting, count, start, frames, start, end, left, right);
    }
    for (size_t s = 0; s < count; ++s) {
        Biquads::forgetIfSpoiled(lanes[s].history);
        sections[s]->history_ = lanes[s].history;
    }
}

} // namespace AudioGraph::DSP
