#include "AudioGraph/DSP/BiquadSection.h"

#include <algorithm>
#include <cmath>

namespace AudioGraph::DSP {
namespace {

bool isFilter(BiquadKind kind) {
    return kind == BiquadKind::highPass || kind == BiquadKind::lowPass;
}

constexpr uint32_t maximumGlideFrames = 256;

struct Vectors {
    double2 b0, b1, b2, a1, a2;
};

Vectors vectors(const BiquadCoefficients& c) {
    return {splat(c.b0), splat(c.b1), splat(c.b2), splat(c.a1), splat(c.a2)};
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
    x1_ = x2_ = y1_ = y2_ = double2{};
    designed_ = false;
}

void BiquadSection::process(float* left, float* right, uint32_t frames) {
    DenormalGuard guard;
    double2 x1 = x1_, x2 = x2_, y1 = y1_, y2 = y2_;
    uint32_t i = 0;

    const Parameters wanted = loadParameters();
    if (!designed_ || !(wanted == applied_)) {
        const BiquadCoefficients target = design(wanted);
        if (!designed_)
            coefficients_ = target;
        // Glide every coefficient linearly to its new value; the stability region of a second-order
        // section is convex, so every intermediate section is stable as well.
        const uint32_t glide = std::min(frames, maximumGlideFrames);
        if (glide > 0) {
            Vectors c = vectors(coefficients_);
            const Vectors t = vectors(target);
            const double2 step = splat(1.0 / glide);
            const Vectors d = {(t.b0 - c.b0) * step, (t.b1 - c.b1) * step, (t.b2 - c.b2) * step,
                               (t.a1 - c.a1) * step, (t.a2 - c.a2) * step};
            for (; i < glide; ++i) {
                c.b0 += d.b0;
                c.b1 += d.b1;
                c.b2 += d.b2;
                c.a1 += d.a1;
                c.a2 += d.a2;
                const double2 x = loadFrame(left, right, i);
                const double2 y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a2 * y2 - c.a1 * y1;
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
                storeFrame(left, right, i, y);
            }
            coefficients_ = target;
            applied_ = wanted;
            designed_ = true;
        }
    }

    const Vectors c = vectors(coefficients_);
    for (; i < frames; ++i) {
        const double2 x = loadFrame(left, right, i);
        // The feedback term of the previous output comes last: it is the only one on the loop's
        // critical path.
        const double2 y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a2 * y2 - c.a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        storeFrame(left, right, i, y);
    }
    // A sample that is not a finite number stays in the recursion for good: start again from silence.
    const double2 kept = x1 + x2 + y1 + y2;
    if (!std::isfinite(kept[0] + kept[1]))
        x1 = x2 = y1 = y2 = double2{};
    x1_ = x1;
    x2_ = x2;
    y1_ = y1;
    y2_ = y2;
}

} // namespace AudioGraph::DSP
