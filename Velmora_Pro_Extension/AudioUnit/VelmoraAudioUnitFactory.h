#pragma once

#include "AudioToolbox/AudioUnit/AUAudioUnitFactory.h"
#include "AudioToolbox/AudioUnit/AudioComponentDescription.h"

namespace VelmoraExtension {

// The component the extension registers: an effect, subtype 'vpeq', maker 'Vlmr'.
inline constexpr AudioToolbox::AudioComponentDescription kVelmoraProComponentDescription{
    AudioToolbox::kAudioUnitType_Effect, AudioToolbox::fourCharCode("vpeq"),
    AudioToolbox::fourCharCode("Vlmr"), 0, 0};

// Makes a VelmoraProAudioUnit for the description the host asked for, with options 0.
class VelmoraAudioUnitFactory : public AudioToolbox::AUAudioUnitFactory {
public:
    std::shared_ptr<AudioToolbox::AUAudioUnit>
    createAudioUnitWithComponentDescription(const AudioToolbox::AudioComponentDescription& description,
                                            AudioToolbox::AUError* error = nullptr) override;
};

} // namespace VelmoraExtension
