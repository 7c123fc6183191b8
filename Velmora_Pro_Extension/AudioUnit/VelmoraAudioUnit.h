#pragma once

#include "Velmora_Pro_Extension/AudioUnit/VelmoraAudioUnitBase.h"

namespace VelmoraExtension {

// Publishes the 27 parameters in a flat tree whose values live with the audio unit.
class VelmoraAudioUnit : public VelmoraAudioUnitBase {
public:
    VelmoraAudioUnit(const AudioToolbox::AudioComponentDescription& description,
                     AudioToolbox::AudioComponentInstantiationOptions options);

private:
    void setupParameters();
};

} // namespace VelmoraExtension
