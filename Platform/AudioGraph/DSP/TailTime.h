#pragma once

#include <cmath>

namespace AudioGraph::DSP {

// The level a tail has fallen to when it counts as gone: 60 dB below where it started.
inline constexpr double tailFloor = 1e-3;

// The seconds a feedback loop that takes `passSeconds` a pass and keeps `passGain` (below 1) of its
// level on each pass needs to fall 60 dB after its input stops: the first pass, then as many more
// as the gain needs.
inline double loopTailTime(double passSeconds, double passGain) {
    if (!(passGain > 0))
        return passSeconds;
    return passSeconds * (1.0 + std::ceil(std::log(tailFloor) / std::log(passGain)));
}

} // namespace AudioGraph::DSP
