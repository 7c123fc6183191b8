#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace VelmoraExtension {

// How long a parameter change of a sounding plug-in takes to reach the sound: the gain and the
// filters move to their new settings, and the bypass crossfades, over this time, so a change never
// clicks or steps. Before the first
// sample after render resources are allocated, changes take effect at once.
inline constexpr double kParameterGlideSeconds = 0.005;

inline uint32_t parameterGlideFrames(double sampleRate) {
    return std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(sampleRate * kParameterGlideSeconds)));
}

} // namespace VelmoraExtension
