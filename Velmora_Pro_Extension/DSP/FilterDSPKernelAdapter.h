/*
 * Gives the audio unit one object to configure and render through: the frame limit and the bypass
 * switch live in the kernel and are only passed along here. Settings and bus formats come first,
 * then allocation, then rendering.
 */
#pragma once

#include "Velmora_Pro_Extension/DSP/BufferedInputBus.h"
#include "Velmora_Pro_Extension/DSP/FilterDSPKernel.h"

#include <memory>

namespace VelmoraExtension {

// Owns the kernel and both buses of the audio unit and makes its render block.
class FilterDSPKernelAdapter {
public:
    FilterDSPKernelAdapter();

    AudioToolbox::AUAudioFrameCount maximumFramesToRender() const { return kernel_.maxFramesToRender; }
    // The input buffers take their size from this limit at allocation, so a new limit has to be
    // set before allocateRenderResources().
    void setMaximumFramesToRender(AudioToolbox::AUAudioFrameCount frames) {
        kernel_.maxFramesToRender = frames;
    }
    const std::shared_ptr<AudioToolbox::AUAudioUnitBus>& inputBus() const { return inputBus_.bus(); }
    const std::shared_ptr<AudioToolbox::AUAudioUnitBus>& outputBus() const { return outputBus_; }

    bool shouldBypassEffect() const { return kernel_.bypassed(); }
    void setShouldBypassEffect(bool bypass) { kernel_.setBypassed(bypass); }

    void allocateRenderResources();
    void deallocateRenderResources();
    AudioToolbox::AUInternalRenderBlock internalRenderBlock();

    FilterDSPKernel& kernel() { return kernel_; }

private:
    FilterDSPKernel kernel_;
    BufferedInputBus inputBus_;
    std::shared_ptr<AudioToolbox::AUAudioUnitBus> outputBus_;
};

} // namespace VelmoraExtension
