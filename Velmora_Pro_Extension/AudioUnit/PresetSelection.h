#pragma once

#include <cstddef>

namespace VelmoraExtension {

// The preset that a value of the page parameter "selectedFilter" selects among `presetCount`
// presets: its whole part, the last preset for any value past it, and the first for one below 0
// or not a number. The screen shows and the sound plays this same preset for every value of the
// parameter's range.
size_t presetIndexForSelectedFilter(float value, size_t presetCount);

} // namespace VelmoraExtension
