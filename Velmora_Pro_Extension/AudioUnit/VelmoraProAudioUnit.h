#pragma once

#include "Velmora_Pro_Extension/AudioUnit/VelmoraAudioUnit.h"

namespace VelmoraExtension {

// The audio unit the extension's factory makes.
class VelmoraProAudioUnit : public VelmoraAudioUnit {
public:
    using VelmoraAudioUnit::VelmoraAudioUnit;
};

} // namespace VelmoraExtension
