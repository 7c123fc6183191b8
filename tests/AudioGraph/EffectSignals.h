/*
 * Makes test signals, pushes them through a processor in blocks and measures the result. The
 * generators return a Stereo, run() overwrites it in place, and amplitudeAt and peak read it
 * afterwards.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

// Small signal helpers shared by the effect tests.
namespace EffectSignals {

// Both channels must keep the same length, because frames() looks at the left one only.
struct Stereo {
    std::vector<float> left, right;
    explicit Stereo(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t frames() const { return left.size(); }
};

inline Stereo sine(double frequency, double sampleRate, size_t frames, double amplitude = 0.5,
                   double phase = 0) {
    Stereo s(frames);
    for (size_t i = 0; i < frames; ++i) {
        s.left[i] = s.right[i] =
            float(amplitude * std::sin(2 * std::numbers::pi * frequency * i / sampleRate + phase));
    }
    return s;
}

// The fixed default seed makes every run repeat the same noise. Left and right take turns drawing
// from one generator, so the channels differ.
inline Stereo noise(size_t frames, double amplitude, uint32_t seed = 7) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    Stereo s(frames);
    for (size_t i = 0; i < frames; ++i) {
        s.left[i] = float(amplitude) * uniform(random);
        s.right[i] = float(amplitude) * uniform(random);
    }
    return s;
}

// Runs a processor with prepare/process over the signal in blocks.
template <typename Processor> void run(Processor& processor, Stereo& signal, uint32_t block = 512) {
    for (size_t done = 0; done < signal.frames(); done += block) {
        // The last block may be shorter: 24000 frames in blocks of 512 end with one of 448.
        const auto n = uint32_t(std::min<size_t>(block, signal.frames() - done));
        processor.process(signal.left.data() + done, signal.right.data() + done, n);
    }
}

// Amplitude of the component at `frequency` over [from, from + count) (a whole number of periods).
inline double amplitudeAt(const std::vector<float>& x, double frequency, double sampleRate, size_t from,
                          size_t count) {
    double re = 0, im = 0;
    for (size_t i = from; i < from + count; ++i) {
        const double w = 2 * std::numbers::pi * frequency * i / sampleRate;
        // Correlates the signal with a cosine and a sine. For a · sin(w) over whole periods, re is
        // 0 and im is a · count / 2, so the scaling below returns a; taking the hypotenuse makes
        // the phase irrelevant.
        re += x[i] * std::cos(w);
        im += x[i] * std::sin(w);
    }
    return 2 * std::hypot(re, im) / double(count);
}

// Largest absolute sample of either channel from the given frame on, or 0 if no frames are left.
inline double peak(const Stereo& s, size_t from = 0) {
    double p = 0;
    for (size_t i = from; i < s.frames(); ++i)
        p = std::max({p, double(std::abs(s.left[i])), double(std::abs(s.right[i]))});
    return p;
}

} // namespace EffectSignals
