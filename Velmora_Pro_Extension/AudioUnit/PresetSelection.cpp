/*
 * Clamps the value at both ends and drops its fraction: with 5 presets, 2.9 gives 2 and 7 gives 4.
 */
#include "Velmora_Pro_Extension/AudioUnit/PresetSelection.h"

namespace VelmoraExtension {

size_t presetIndexForSelectedFilter(float value, size_t presetCount) {
    // The negated comparison also catches a value that is not a number.
    if (presetCount == 0 || !(value >= 0))
        return 0;
    if (value >= float(presetCount - 1))
        return presetCount - 1;
    return static_cast<size_t>(value);
}

} // namespace VelmoraExtension
