#pragma once

#include <string>

namespace OVBasePackage {

// Registers the nib `name` of the bundle at `bundlePath`: the preset card's picture, title and
// intensity strip, connected to the card (an EffectView) that loads it.
void registerEffectCardNib(const std::string& name, const std::string& bundlePath);

} // namespace OVBasePackage
