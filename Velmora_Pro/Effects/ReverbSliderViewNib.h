#pragma once

namespace VelmoraPro {

// Registers the nib "ReverbSliderView" of the main bundle: the title on top, the upright slider in
// the middle and the value below it, with a double-tap recognizer on the whole content.
void registerReverbSliderViewNib();

} // namespace VelmoraPro
