#pragma once

#include "MasteringModel/Presets/Filter.h"

namespace MasteringModel {

// The gain in dB a band contributes at intensity 1, 2 or 3 in the application's engine: the band's
// explicit gain for that intensity when it has one; otherwise a peaking band's gain x 0.5, x 1 or
// x 2, and any other band's plain gain.
double bandGainAtIntensity(const MicProperties& band, BandSlot slot, int intensity);

} // namespace MasteringModel
