#pragma once

namespace VelmoraPro {

// Registers the nib "VolumeMeterView" of the main bundle: two columns of 20 segments side by side,
// connected to the meter that loads it.
void registerVolumeMeterViewNib();

} // namespace VelmoraPro
