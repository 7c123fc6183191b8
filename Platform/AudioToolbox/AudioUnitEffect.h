#pragma once

#include "AudioToolbox/AudioUnit/AudioComponentDescription.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace AudioToolbox {

using AudioUnitParameterID = uint32_t;
using AudioUnitScope = uint32_t;
using AudioUnitElement = uint32_t;
using AudioUnitParameterValue = float;

inline constexpr OSStatus kAudioUnitErr_InvalidParameter = -10878;
inline constexpr OSStatus kAudioUnitErr_InvalidScope = -10866;
inline constexpr OSStatus kAudioUnitErr_InvalidElement = -10877;
inline constexpr OSStatus kAudio_ParamError = -50;
inline constexpr AudioUnitScope kAudioUnitScope_Global = 0;

// An effect unit: stereo in place, parameters by id in the global scope, element 0. Parameters may
// be written from any thread while it renders; prepare() and reset() run while nothing renders.
class AudioUnitEffect {
public:
    virtual ~AudioUnitEffect() = default;
    virtual void prepare(double sampleRate, uint32_t maximumFrames) = 0;
    virtual void process(float* left, float* right, uint32_t frames) = 0;
    virtual void reset() = 0;
    // False for an unknown id. A value outside the parameter's range is used as its nearest bound;
    // parameterValue() returns the value as written.
    virtual bool setParameterValue(AudioUnitParameterID id, AudioUnitParameterValue value) = 0;
    virtual bool parameterValue(AudioUnitParameterID id, AudioUnitParameterValue& value) const = 0;
};

using AudioUnit = AudioUnitEffect*;

OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue value,
                               uint32_t bufferOffsetInFrames);
OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue* value);

// The registry of effect units. A description matches on type, subtype and manufacturer.
using AudioUnitEffectFactory = std::function<std::unique_ptr<AudioUnitEffect>()>;
void registerAudioUnitEffect(const AudioComponentDescription& description, AudioUnitEffectFactory factory);
// A new instance of the registered unit, or null when none matches.
std::unique_ptr<AudioUnitEffect> makeAudioUnitEffect(const AudioComponentDescription& description);

} // namespace AudioToolbox
