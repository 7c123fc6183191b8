#pragma once

#include <cstddef>
#include <string>

namespace OVBasePackage {

enum class StereoMeterLayout {
    rows,    // the left channel's row above the right's, box 0 at the left
    columns, // the left channel's column beside the right's, box 0 at the bottom
};

// Puts the package's nib `name` into the nib registry (again): `segments` rounded segments per
// channel with even gaps, filling the view, connected to a StereoVolumeMeterView owner.
void registerStereoMeterNib(const std::string& name, std::size_t segments, StereoMeterLayout layout);

} // namespace OVBasePackage
