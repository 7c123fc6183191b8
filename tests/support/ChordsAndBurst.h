#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace TestSupport {

// Two and a half seconds at 44.1 kHz of what a mastering chain is checked with: two chords over a
// bass note, a second each, never above -1 dBFS, then half a second of noise near full scale that
// stops dead, which excites a reverb's or a delay's whole tail. The same samples in every build:
// the noise is integer arithmetic and the sines are glibc's, which no compiler option here replaces.
inline constexpr double chordsAndBurstRate = 44100;
inline constexpr uint32_t chordsAndBurstFrames = 110250;

inline float chordsAndBurst(uint32_t channel, uint32_t frame) {
    const double t = frame / chordsAndBurstRate;
    if (t >= 2.0) {
        uint32_t state = frame * 2654435761u + channel * 97u + 5u;
        state ^= state >> 15;
        state *= 2246822519u;
        state ^= state >> 13;
        return 0.9f * (float(state) / 4294967296.0f * 2.0f - 1.0f);
    }
    static constexpr double chords[2][4] = {{110.0, 220.0, 277.18, 329.63}, {98.0, 196.0, 246.94, 293.66}};
    const double* notes = chords[t < 1.0 ? 0 : 1];
    const double attack = std::min(1.0, std::fmod(t, 1.0) * 50.0);
    double sum = 0;
    for (int n = 0; n < 4; ++n)
        sum += std::sin(2 * M_PI * notes[n] * t + channel * 0.5 * n);
    return float(0.22 * attack * sum);
}

} // namespace TestSupport
