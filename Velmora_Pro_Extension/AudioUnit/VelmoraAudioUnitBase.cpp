/*
 * Joins the parameter values, the object that turns them into sound and the kernel that calls on
 * it for each segment. Single values and stored maps come in through the same checked write, and
 * the sound picks them up at the next segment. Successful allocation ends with the chain rebuilt
 * for the output rate.
 */
#include "Velmora_Pro_Extension/AudioUnit/VelmoraAudioUnitBase.h"

namespace VelmoraExtension {

using namespace AudioToolbox;

// sound_ keeps a reference to values_, which is declared before it and so is constructed first and
// destroyed last.
VelmoraAudioUnitBase::VelmoraAudioUnitBase(const AudioComponentDescription& description,
                                           AudioComponentInstantiationOptions options)
    : AUv3Base(description, options), sound_(values_, static_cast<float>(sampleRate())) {
    kernelAdapter().kernel().setResponder(&sound_);
}

VelmoraAudioUnitBase::~VelmoraAudioUnitBase() {
    // The kernel belongs to the base class and outlives sound_, so it must let go of the pointer
    // before the members are destroyed.
    kernelAdapter().kernel().setResponder(nullptr);
}

std::map<std::string, float> VelmoraAudioUnitBase::storedParameters() const {
    std::map<std::string, float> stored;
    for (uint64_t address = 0; address < kAUv3FilterParamCount; ++address) {
        stored[identifier(AUv3FilterParam(address))] = values_.value(AUv3FilterParam(address));
    }
    return stored;
}

void VelmoraAudioUnitBase::setStoredParameters(const std::map<std::string, float>& values) {
    // Goes through the known parameters, not the map: a parameter the map lacks keeps its current
    // value.
    for (uint64_t address = 0; address < kAUv3FilterParamCount; ++address) {
        if (auto found = values.find(identifier(AUv3FilterParam(address))); found != values.end()) {
            storeParameterValue(address, found->second);
        }
    }
}

void VelmoraAudioUnitBase::storeParameterValue(AUParameterAddress address, AUValue value) {
    values_.set(address, value);
}

bool VelmoraAudioUnitBase::allocateRenderResourcesAndReturnError(AUError* error) {
    // Runs first because it refuses rates outside the served range, so the chain is not rebuilt
    // for one.
    if (!AUv3Base::allocateRenderResourcesAndReturnError(error)) {
        return false;
    }
    sound_.setSampleRate(static_cast<float>(sampleRate()));
    return true;
}

} // namespace VelmoraExtension
