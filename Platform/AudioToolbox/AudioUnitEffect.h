#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace AudioToolbox {

using OSType = uint32_t;
using OSStatus = int32_t;
using AudioUnitParameterID = uint32_t;
using AudioUnitScope = uint32_t;
using AudioUnitElement = uint32_t;
using AudioUnitParameterValue = float;

constexpr OSStatus noErr = 0;
constexpr OSStatus kAudioUnitErr_InvalidParameter = -10878;
constexpr OSStatus kAudioUnitErr_InvalidScope = -10866;
constexpr OSStatus kAudioUnitErr_InvalidElement = -10877;
constexpr OSStatus kAudio_ParamError = -50;
constexpr AudioUnitScope kAudioUnitScope_Global = 0;

// 'abcd' as the big-endian number the four characters spell.
constexpr OSType fourCharCode(const char (&code)[5]) {
    return OSType(uint8_t(code[0])) << 24 | OSType(uint8_t(code[1])) << 16 | OSType(uint8_t(code[2])) << 8 |
           OSType(uint8_t(code[3]));
}

struct AudioComponentDescription {
    OSType componentType = 0;
    OSType componentSubType = 0;
    OSType componentManufacturer = 0;
    uint32_t componentFlags = 0;
    uint32_t componentFlagsMask = 0;
};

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

OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                               AudioUnitParameterValue value, uint32_t bufferOffsetInFrames);
OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                               AudioUnitParameterValue* value);

// The registry of effect units. A description matches on type, subtype and manufacturer.
using AudioUnitEffectFactory = std::function<std::unique_ptr<AudioUnitEffect>()>;
void registerAudioUnitEffect(const AudioComponentDescription& description, AudioUnitEffectFactory factory);
// A new instance of the registered unit, or null when none matches.
std::unique_ptr<AudioUnitEffect> makeAudioUnitEffect(const AudioComponentDescription& description);

} // namespace AudioToolbox
