#pragma once

#include "MasteringModel/Presets/Filter.h"
#include "Velmora_Pro_Extension/AudioUnit/ParameterValues.h"
#include "Velmora_Pro_Extension/AudioUnit/PresetChain.h"
#include "Velmora_Pro_Extension/DSP/FilterDSPKernel.h"

#include <memory>
#include <vector>

namespace VelmoraExtension {

// Turns the audio unit's parameter values into the kernel's gain and chain, on the render thread:
// the gain from "gain"; the chain of the preset selectedFilter selects (the last for a value past
// the presets), its band gains scaled by the intensity trunc(selectedPreset); on the custom page
// the six bands come from the eq parameters. Once the kernel sounds, the chain glides to each new
// setting.
class ParameterSound : public KernelParameterResponder {
public:
    ParameterSound(ParameterValues& values, float sampleRate);

    // Not while rendering. The chain is made anew for the rate at the next segment.
    void setSampleRate(float sampleRate);

    void parameterEventReceived(AudioToolbox::AUParameterAddress address,
                                AudioToolbox::AUValue value) override;
    void willRenderSegment(FilterDSPKernel& kernel) override;

private:
    void bandsOfPreset(size_t index, PresetBands& bands) const;

    ParameterValues& values_;
    const std::vector<std::shared_ptr<MasteringModel::Filter>> presets_;
    PresetChain chain_;
    // Render thread only.
    uint64_t derivedGeneration_ = UINT64_MAX;
};

} // namespace VelmoraExtension
