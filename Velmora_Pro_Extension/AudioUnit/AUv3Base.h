#pragma once

#include "AudioToolbox/AudioUnit/AUAudioUnit.h"
#include "Velmora_Pro_Extension/DSP/FilterDSPKernelAdapter.h"

#include <memory>
#include <set>
#include <vector>

namespace VelmoraExtension {

// The effect audio unit's sound side: one input and one output bus, the kernel adapter behind
// the render block and the render-resource life cycle.
class AUv3Base : public AudioToolbox::AUAudioUnit {
public:
    // The sample rates the filters serve: from telephone-grade rates far below any in use up to
    // twice the highest studio rate. Within them every filter of the chain is stable for every
    // parameter value.
    static constexpr double kLowestSampleRate = 1000;
    static constexpr double kHighestSampleRate = 768000;

    AUv3Base(const AudioToolbox::AudioComponentDescription& description,
             AudioToolbox::AudioComponentInstantiationOptions options);

    FilterDSPKernelAdapter& kernelAdapter() const { return *kernelAdapter_; }

    std::shared_ptr<AudioToolbox::AUAudioUnitBusArray> inputBusses() const override { return inputBusArray_; }
    std::shared_ptr<AudioToolbox::AUAudioUnitBusArray> outputBusses() const override {
        return outputBusArray_;
    }
    AudioToolbox::AUInternalRenderBlock internalRenderBlock() override {
        return kernelAdapter_->internalRenderBlock();
    }

    uint32_t maximumFramesToRender() const override { return kernelAdapter_->maximumFramesToRender(); }
    // Ignored while render resources are allocated.
    void setMaximumFramesToRender(uint32_t frames) override;

    // The output bus's rate.
    double sampleRate() const;

    // The host's bypass passes the input through unchanged, after a crossfade of a few ms.
    bool shouldBypassEffect() const override { return kernelAdapter_->shouldBypassEffect(); }
    void setShouldBypassEffect(bool bypass) override { kernelAdapter_->setShouldBypassEffect(bypass); }

    // Fails with -10875 when input and output channel counts differ, and with -10868 when a bus's
    // rate lies outside kLowestSampleRate to kHighestSampleRate (or is not a number).
    bool allocateRenderResourcesAndReturnError(AudioToolbox::AUError* error = nullptr) override;
    void deallocateRenderResources() override;

    // Every offered configuration is accepted.
    std::set<size_t> supportedViewConfigurations(
        const std::vector<AudioToolbox::AUAudioUnitViewConfiguration>& configurations) const;

private:
    void setupAudioBuses();

    std::unique_ptr<FilterDSPKernelAdapter> kernelAdapter_;
    std::shared_ptr<AudioToolbox::AUAudioUnitBusArray> inputBusArray_;
    std::shared_ptr<AudioToolbox::AUAudioUnitBusArray> outputBusArray_;
};

} // namespace VelmoraExtension
