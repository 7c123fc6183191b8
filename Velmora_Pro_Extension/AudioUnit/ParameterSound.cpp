/*
 * Carries parameter values into the kernel on the render thread. Writes land in the shared
 * ParameterValues, which counts them. Before a segment, that count is compared with the one last
 * derived from; only if it differs are the gain, the preset and its bands read again and the chain
 * set up for the kernel.
 */
#include "Velmora_Pro_Extension/AudioUnit/ParameterSound.h"

#include "MasteringModel/Presets/FilterConstructor.h"
#include "Velmora_Pro_Extension/AudioUnit/PresetSelection.h"

#include <cmath>

namespace VelmoraExtension {

using namespace AudioToolbox;
using MasteringModel::kEditableBandSlots;

ParameterSound::ParameterSound(ParameterValues& values, float sampleRate)
    : values_(values), presets_(MasteringModel::FilterConstructor::buildFilters()), chain_(sampleRate) {}

void ParameterSound::setSampleRate(float sampleRate) {
    chain_.setSampleRate(sampleRate);
    // Moves the write count, so the next segment configures the rebuilt chain and hands it to the
    // kernel even if no parameter was written.
    values_.touch();
}

void ParameterSound::parameterEventReceived(AUParameterAddress address, AUValue value) {
    values_.set(address, value);
}

void ParameterSound::bandsOfPreset(size_t index, PresetBands& bands) const {
    const MasteringModel::Filter& preset = *presets_[index];
    for (size_t i = 0; i < MasteringModel::kBandSlots.size(); ++i) {
        bands[i] = preset.band(MasteringModel::kBandSlots[i]);
    }
    if (preset.identifier != "custom") {
        return;
    }
    for (int k = 0; k < int(MasteringModel::kEditableBandSlots.size()); ++k) {
        // bands was filled in kBandSlots order but is indexed here by the slot's enumeration
        // value, so the two orders must agree.
        auto& band = bands[static_cast<size_t>(MasteringModel::kEditableBandSlots[k])];
        if (!band) {
            continue;
        }
        band->frequency = values_.value(customFrequency(k));
        band->q = values_.value(customQ(k));
        band->gain = band->originalG = values_.value(customGain(k));
        band->enabled = values_.value(customEnabled(k)) > 0;
    }
}

void ParameterSound::willRenderSegment(FilterDSPKernel& kernel) {
    // Read before any value: a write that arrives during the derivation then leaves a newer count
    // behind, and the next segment derives again. The first segment always derives, as
    // derivedGeneration_ starts at UINT64_MAX and the count at 0.
    const uint64_t generation = values_.generation();
    if (generation == derivedGeneration_) {
        return;
    }
    derivedGeneration_ = generation;
    kernel.setGain(values_.value(AUv3FilterParam::gain));
    const size_t index =
        presetIndexForSelectedFilter(values_.value(AUv3FilterParam::selectedFilter), presets_.size());
    PresetBands bands;
    bandsOfPreset(index, bands);
    // The fraction is dropped, so 2.9 counts as intensity 2 (factor 1) and 3.0 as intensity 3
    // (factor 2).
    const int intensity = static_cast<int>(std::trunc(values_.value(AUv3FilterParam::selectedPreset)));
    chain_.configure(bands, intensityFactor(intensity), kernel.sounding());
    kernel.useChain(&chain_.filters());
}

} // namespace VelmoraExtension
