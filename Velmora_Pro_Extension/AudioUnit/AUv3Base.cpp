/*
 * Wraps one kernel adapter as an audio unit: the adapter supplies both buses, the frame limit and
 * the render block, and the unit forwards to it. Construction copies the adapter's frame limit to
 * the base class and puts each bus in an array of its own. Allocation runs the base class first,
 * then checks the bus formats, and reaches the adapter only when both steps succeed.
 */
#include "Velmora_Pro_Extension/AudioUnit/AUv3Base.h"

namespace VelmoraExtension {

using namespace AudioToolbox;

AUv3Base::AUv3Base(const AudioComponentDescription& description, AudioComponentInstantiationOptions options)
    : AUAudioUnit(description, options), kernelAdapter_(std::make_unique<FilterDSPKernelAdapter>()) {
    // The qualified call sets the base class's own limit; the override in this class would only
    // hand the adapter its own value back.
    AUAudioUnit::setMaximumFramesToRender(kernelAdapter_->maximumFramesToRender());
    setupAudioBuses();
}

void AUv3Base::setupAudioBuses() {
    inputBusArray_ = std::make_shared<AUAudioUnitBusArray>(
        AUAudioUnitBusType::input, std::vector<std::shared_ptr<AUAudioUnitBus>>{kernelAdapter_->inputBus()});
    outputBusArray_ = std::make_shared<AUAudioUnitBusArray>(
        AUAudioUnitBusType::output,
        std::vector<std::shared_ptr<AUAudioUnitBus>>{kernelAdapter_->outputBus()});
}

void AUv3Base::setMaximumFramesToRender(uint32_t frames) {
    if (!renderResourcesAllocated()) {
        kernelAdapter_->setMaximumFramesToRender(frames);
    }
}

double AUv3Base::sampleRate() const {
    return kernelAdapter_->outputBus()->format().sampleRate;
}

bool AUv3Base::allocateRenderResourcesAndReturnError(AUError* error) {
    if (!AUAudioUnit::allocateRenderResourcesAndReturnError(error)) {
        return false;
    }
    const auto& input = kernelAdapter_->inputBus()->format();
    const auto& output = kernelAdapter_->outputBus()->format();
    // Both ends are included, so 1000 and 768000 pass. A rate that is not a number fails both
    // comparisons and is refused.
    const auto served = [](double rate) { return rate >= kLowestSampleRate && rate <= kHighestSampleRate; };
    OSStatus status = noErr;
    // Channel counts are compared first, so a unit with both faults reports the channel error.
    if (output.channelCount != input.channelCount) {
        status = kAudioUnitErr_FailedInitialization;
    } else if (!served(input.sampleRate) || !served(output.sampleRate)) {
        status = kAudioUnitErr_FormatNotSupported;
    }
    if (status != noErr) {
        if (error) {
            *error = AUError{NSOSStatusErrorDomain, status};
        }
        // The base class has already succeeded here, so its allocated state is taken back before
        // failure is reported.
        setRenderResourcesAllocated(false);
        return false;
    }
    kernelAdapter_->allocateRenderResources();
    return true;
}

void AUv3Base::deallocateRenderResources() {
    AUAudioUnit::deallocateRenderResources();
    kernelAdapter_->deallocateRenderResources();
}

std::set<size_t>
AUv3Base::supportedViewConfigurations(const std::vector<AUAudioUnitViewConfiguration>& configurations) const {
    std::set<size_t> indices;
    // Three offered configurations give {0, 1, 2}; an empty list gives an empty set.
    for (size_t i = 0; i < configurations.size(); ++i) {
        indices.insert(i);
    }
    return indices;
}

} // namespace VelmoraExtension
