#pragma once

#include "MasteringModel/Biquads/FilterList.h"
#include "MasteringModel/Presets/Filter.h"

#include <memory>

namespace MasteringModel {

// The filter kind that runs a band slot: high-pass, low shelf, peaking, high shelf or low-pass.
std::shared_ptr<BQDSP> makeBandFilter(BandSlot slot, float sampleRate);

// Sets a filter up from a band: gain, frequency, original gain, on/off, then Q, which computes
// the coefficients from all of them.
void configureBandFilter(BQDSP& filter, const MicProperties& band);

// One configured filter per present band of the preset, in slot order.
FilterList buildFilterChain(const Filter& preset, float sampleRate);

} // namespace MasteringModel
