#include "AudioToolbox/AudioUnitEffect.h"

#include <mutex>
#include <vector>

namespace AudioToolbox {
namespace {

struct Registration {
    AudioComponentDescription description;
    AudioUnitEffectFactory factory;
};

struct Registry {
    std::mutex mutex;
    std::vector<Registration> entries;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

bool matches(const AudioComponentDescription& a, const AudioComponentDescription& b) {
    return a.componentType == b.componentType && a.componentSubType == b.componentSubType &&
           a.componentManufacturer == b.componentManufacturer;
}

OSStatus checkAddress(AudioUnit unit, AudioUnitScope scope, AudioUnitElement element) {
    if (!unit)
        return kAudio_ParamError;
    if (scope != kAudioUnitScope_Global)
        return kAudioUnitErr_InvalidScope;
    if (element != 0)
        return kAudioUnitErr_InvalidElement;
    return noErr;
}

} // namespace

OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue value, uint32_t) {
    if (const OSStatus status = checkAddress(unit, scope, element); status != noErr)
        return status;
    return unit->setParameterValue(id, value) ? noErr : kAudioUnitErr_InvalidParameter;
}

OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue* value) {
    if (const OSStatus status = checkAddress(unit, scope, element); status != noErr)
        return status;
    if (!value)
        return kAudio_ParamError;
    return unit->parameterValue(id, *value) ? noErr : kAudioUnitErr_InvalidParameter;
}

void registerAudioUnitEffect(const AudioComponentDescription& description, AudioUnitEffectFactory factory) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& entry : r.entries) {
        if (matches(entry.description, description)) {
            entry.factory = std::move(factory);
            return;
        }
    }
    r.entries.push_back({description, std::move(factory)});
}

std::unique_ptr<AudioUnitEffect> makeAudioUnitEffect(const AudioComponentDescription& description) {
    AudioUnitEffectFactory factory;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        for (const auto& entry : r.entries)
            if (matches(entry.description, description))
                factory = entry.factory;
    }
    return factory ? factory() : nullptr;
}

} // namespace AudioToolbox
