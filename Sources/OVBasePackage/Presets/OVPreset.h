#pragma once

#include "Foundation/JSON.h"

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

} // namespace OVBasePackage
