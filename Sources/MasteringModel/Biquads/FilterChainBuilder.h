#pragma once

#include "MasteringModel/Biquads/FilterList.h"
#include "MasteringModel/Presets/Filter.h"

#include <memory>

namespace VelmoraExtension {

// The filter kind that runs a band slot: high-pass, low shelf, peaking, high shelf or low-pass.
std::shared_ptr<BQDSP> makeBandFilter(VelmoraPro::BandSlot slot, float sampleRate);

// Sets a filter up from a band: gain, frequency, original gain, on/off, then Q, which computes
// the coefficients from all of them.
void configureBandFilter(BQDSP& filter, const VelmoraPro::MicProperties& band);

// One configured filter per present band of the preset, in slot order.
FilterList buildFilterChain(const VelmoraPro::Filter& preset, float sampleRate);

} // namespace VelmoraExtension
