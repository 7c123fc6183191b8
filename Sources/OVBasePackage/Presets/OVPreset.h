#pragma once

#include "Foundation/JSON.h"

#include <cstddef>

namespace OVBasePackage {

// One band of a user preset.
struct OVPreset {
    double frequency = 0;    // Hz
    double minFrequency = 0; // Hz, carried through the file
    double maxFrequency = 0; // Hz, carried through the file
    double q = 0;
    double gain = 0; // dB
    bool enabled = true;

    OVPreset() = default;
    // A band from a decoded band object: a member that is missing or of the wrong JSON type takes
    // its default (0, or true for "enabled"); other members are ignored.
    explicit OVPreset(const Foundation::JSON& json);

    Foundation::JSON json() const;
    bool operator==(const OVPreset&) const = default;
};

// The band as the six-band editor's strip `strip` (the last strip for any past it) can show it:
// the frequency held to the strip's range, Q and gain to the ranges of the strip's parameters, and
// a value that is no number the strip's default. "enabled" and the carried range stay as they are.
OVPreset heldToEditorRanges(OVPreset band, std::size_t strip);

} // namespace OVBasePackage
