/*
 * Creates the unit as a shared object from the host's description; the error argument is unnamed
 * and nothing is written to it.
 */
#include "Velmora_Pro_Extension/AudioUnit/VelmoraAudioUnitFactory.h"

#include "Velmora_Pro_Extension/AudioUnit/VelmoraProAudioUnit.h"

namespace VelmoraExtension {

std::shared_ptr<AudioToolbox::AUAudioUnit> VelmoraAudioUnitFactory::createAudioUnitWithComponentDescription(
    const AudioToolbox::AudioComponentDescription& description, AudioToolbox::AUError*) {
    return std::make_shared<VelmoraProAudioUnit>(description, 0);
}

} // namespace VelmoraExtension
