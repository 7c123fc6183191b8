#pragma once

#include "AudioGraph/DSP/ReverbNetwork.h"

#include <array>
#include <cstdint>

namespace AudioGraph::DSP {

// Line lengths in frames spread geometrically from `shortest` to `longest` (either order), each
// moved by up to half a step in a pattern fixed by `pattern`, all distinct. The lines alternate
// between the channels, so both get short and long ones.
std::array<uint32_t, ReverbNetwork::lineCount> spreadLineLengths(double shortest, double longest,
                                                                 uint32_t pattern);

} // namespace AudioGraph::DSP
