#pragma once

namespace VelmoraPro {

// Registers the nib "EffectView" of the main bundle: the preset card's picture, title and
// intensity strip, connected to the card that loads it.
void registerEffectViewNib();

} // namespace VelmoraPro
