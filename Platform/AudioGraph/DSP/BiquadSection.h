#pragma once

#include "AudioGraph/DSP/StereoVector.h"
#include "Biquads/BiquadDesign.h"
#include "Biquads/Section.h"

#include <atomic>
#include <cstdint>

namespace AudioGraph::DSP {

using Biquads::BiquadCoefficients;
using Biquads::BiquadKind;

// One stereo second-order section of a given kind, both channels computed together in double
// precision (direct form I). Parameters may be written from any thread; the render thread picks
// them up at the next block and glides to the new section over 256 frames, in the state-variable
// form, so changes neither click nor ring above the input, however far the setting moves. A block with a
// sample that is not a finite number leaves the section silent rather than spoiled for good.
//
// High-pass and low-pass: cut-off 10…22050 Hz (default 6900), resonance −20…40 dB (default 0, the
// maximally flat response; each dB raises the peak at the cut-off by one dB).
// Shelves and peaking: frequency 12…20000 Hz (default 1000), gain as a linear factor 0…10
// (default 1), Q 0…2 (default 0.707).
class BiquadSection {
public:
    explicit BiquadSection(BiquadKind kind);

    BiquadKind kind() const { return kind_; }

    void setFrequency(float hertz);
    void setResonance(float decibels);
    void setGain(float linear);
    void setQ(float q);
    float frequency() const { return frequency_.load(std::memory_order_relaxed); }
    float resonance() const { return resonance_.load(std::memory_order_relaxed); }
    float gain() const { return gain_.load(std::memory_order_relaxed); }
    float q() const { return q_.load(std::memory_order_relaxed); }

    void prepare(double sampleRate, uint32_t maximumFrames);
    void process(float* left, float* right, uint32_t frames);
    void reset();

    // Runs `count` sections one after the other over the block, as process() on each in turn
    // would, sample for sample, through the family's one cascade loop (Biquads::runCascade).
    static void processCascade(BiquadSection* const* sections, size_t count, float* left, float* right,
                               uint32_t frames);

    // The coefficients the current parameters give at the prepared rate.
    BiquadCoefficients targetCoefficients() const;

private:
    struct Parameters {
        float frequency, resonance, gain, q;
        bool operator==(const Parameters&) const = default;
    };
    Parameters loadParameters() const;
    // Takes up the parameters at the start of a block: the first block after prepare() or reset()
    // runs them at once, a change glides to them.
    void takeUpParameters();
    BiquadCoefficients design(const Parameters& parameters) const;

    const BiquadKind kind_;
    std::atomic<float> frequency_;
    std::atomic<float> resonance_{0.0f};
    std::atomic<float> gain_{1.0f};
    std::atomic<float> q_{0.707f};

    double sampleRate_ = 44100;
    Parameters applied_{};
    bool designed_ = false;
    Biquads::Section<double2, Biquads::FeedbackOrder::previousOutputLast> section_;
};

} // namespace AudioGraph::DSP
