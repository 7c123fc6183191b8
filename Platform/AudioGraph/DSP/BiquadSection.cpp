/*
 * Turns settings stored in atomics into filter coefficients at the start of a block and runs
 * stereo audio through them. The setters clamp and store; processCascade() has each section
 * compare a snapshot of its settings with applied_ and redesign only on a difference, and
 * process() is a cascade of one. prepare() sets the rate the designs use, so it belongs before the
 * first block.
 */
#include "AudioGraph/DSP/BiquadSection.h"

#include "Biquads/Cascade.h"
#include "Biquads/DenormalGuard.h"

#include <algorithm>
#include <cmath>

namespace AudioGraph::DSP {

namespace {

bool isFilter(BiquadKind kind) {
    return kind == BiquadKind::highPass || kind == BiquadKind::lowPass;
}

constexpr uint32_t maximumGlideFrames = 256;

} // namespace

BiquadSection::BiquadSection(BiquadKind kind) : kind_(kind), frequency_(isFilter(kind) ? 6900.0f : 1000.0f) {}

void BiquadSection::setFrequency(float hertz) {
    // std::clamp lets NaN through, and a stored NaN would never equal applied_, so the section
    // would be redesigned at every block.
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
    // The four loads are separate, so a block may see a new frequency with an old gain; the
    // comparison in the next block picks up the rest.
    return {frequency_.load(std::memory_order_relaxed), resonance_.load(std::memory_order_relaxed),
            gain_.load(std::memory_order_relaxed), q_.load(std::memory_order_relaxed)};
}

BiquadCoefficients BiquadSection::design(const Parameters& p) const {
    if (isFilter(kind_)) {
        // Resonance 0 dB is the Butterworth Q; the section's gain at the cut-off equals its Q.
        const double q = std::pow(10.0, p.resonance / 20.0) * std::sqrt(0.5);
        // At +20 dB q is 7.07, and the limits of -20 and 40 dB give 0.0707 and 70.7, all inside
        // the range designBiquad() accepts unchanged.
        return designBiquad(kind_, sampleRate_, p.frequency, 0.0, q);
    }
    // A gain of 0 has no finite logarithm, so the floor makes it -100 dB; a gain of 2 gives 6.02
    // dB.
    const double gainDb = 20.0 * std::log10(std::max(double(p.gain), 1e-5));
    return designBiquad(kind_, sampleRate_, p.frequency, gainDb, p.q);
}

BiquadCoefficients BiquadSection::targetCoefficients() const {
    return design(loadParameters());
}

void BiquadSection::prepare(double sampleRate, uint32_t) {
    sampleRate_ = sampleRate;
    reset();
}

// Nothing renders now: the next block starts on the current parameters' coefficients instead of
// gliding from stale ones, so two renders of one state are identical.
void BiquadSection::reset() {
    section_.reset();
    designed_ = false;
}

void BiquadSection::takeUpParameters() {
    const Parameters wanted = loadParameters();
    // Without a design in use there is nothing to glide from, so the coefficients are installed
    // directly.
    if (!designed_) {
        section_.install(design(wanted));
        applied_ = wanted;
        designed_ = true;
    } else if (!(wanted == applied_)) {
        // A glide under way goes on from where it is, with the state it carries.
        const Biquads::StateVariableForm start = section_.formInUse();
        section_.install(design(wanted));
        applied_ = wanted;
        section_.glideFrom(start, maximumGlideFrames);
    }
}

void BiquadSection::process(float* left, float* right, uint32_t frames) {
    BiquadSection* self = this;
    processCascade(&self, 1, left, right, frames);
}

void BiquadSection::processCascade(BiquadSection* const* sections, size_t count, float* left, float* right,
                                   uint32_t frames) {
    Biquads::DenormalGuard guard;
    // Settings are taken up for the whole cascade before any sample runs, since the loop below
    // sees only each section_. A value written during the block waits for the next one.
    for (size_t s = 0; s < count; ++s)
        sections[s]->takeUpParameters();
    Biquads::runCascade(
        count, [sections](size_t s) -> auto& { return sections[s]->section_; }, StereoSamples{left, right},
        frames);
}

} // namespace AudioGraph::DSP
