/*
 * Supplies the default life cycle and state handling of an audio unit. Allocation succeeds only
 * when the format of every bus is usable, and state is saved and restored through the parameter
 * tree, keyed by identifier.
 */
#include "AudioToolbox/AudioUnit/AUAudioUnit.h"

namespace AudioToolbox {

AUAudioUnit::AUAudioUnit(const AudioComponentDescription& description, AudioComponentInstantiationOptions)
    : description_(description) {}

bool AUAudioUnit::allocateRenderResourcesAndReturnError(AUError* error) {
    // A missing bus array is skipped, so a unit without inputs can still allocate.
    for (const auto& busses : {inputBusses(), outputBusses()}) {
        for (size_t i = 0; busses && i < busses->count(); ++i) {
            const auto& format = (*busses)[i]->format();
            // The negated comparison also refuses a sample rate that is NaN.
            if (format.channelCount == 0 || !(format.sampleRate > 0)) {
                if (error) {
                    *error = AUError{NSOSStatusErrorDomain, kAudioUnitErr_FailedInitialization};
                }
                return false;
            }
        }
    }
    renderResourcesAllocated_ = true;
    return true;
}

void AUAudioUnit::deallocateRenderResources() {
    renderResourcesAllocated_ = false;
}

AUAudioUnitState AUAudioUnit::fullState() const {
    AUAudioUnitState state;
    // Without a tree the state is empty.
    if (auto tree = parameterTree()) {
        for (const auto& parameter : tree->allParameters()) {
            state[parameter->identifier()] = parameter->value();
        }
    }
    return state;
}

void AUAudioUnit::setFullState(const AUAudioUnitState& state) {
    auto tree = parameterTree();
    if (!tree) {
        return;
    }
    // Unknown identifiers are ignored, and parameters absent from the state keep their values.
    for (const auto& [identifier, value] : state) {
        if (auto parameter = tree->valueForKey(identifier)) {
            parameter->setValue(value);
        }
    }
}

} // namespace AudioToolbox
