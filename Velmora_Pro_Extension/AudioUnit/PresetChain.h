#pragma once

#include "MasteringModel/Biquads/FilterList.h"
#include "MasteringModel/Presets/Filter.h"

#include <array>
#include <optional>

namespace VelmoraExtension {

using PresetBands =
    std::array<std::optional<MasteringModel::MicProperties>, MasteringModel::kBandSlots.size()>;

// The gain factor of a card's intensity: every band's gain is scaled by 0.5 at intensity 1, by 2
// at intensity 3, and kept at any other.
float intensityFactor(int intensity);

// A chain with one filter of each band slot's kind, made in advance, so that it can be set to any
// preset on the render thread without allocating. Slots the preset does not use are switched
// off; each slot keeps its history while its band only changes values, and starts silent when
// its band comes back. A gliding configuration moves each slot from the filter it is running to
// its new one over the parameter glide time: a slot switched off glides to a pass-through first,
// and one switched on starts from a pass-through.
class PresetChain {
public:
    explicit PresetChain(float sampleRate);

    // No allocation: safe on the render thread. Without `glide` the new filters take over at once.
    void configure(const PresetBands& bands, float gainFactor, bool glide);
    // Not while the chain renders: new filters for the rate, set to the last configuration.
    void setSampleRate(float sampleRate);

    const MasteringModel::FilterList& filters() const { return filters_; }
    bool configured() const { return configured_; }

private:
    void makeFilters(float sampleRate);

    MasteringModel::FilterList filters_;
    uint32_t glideFrames_ = 1;
    PresetBands bands_;
    float gainFactor_ = 1;
    bool configured_ = false;
};

} // namespace VelmoraExtension
