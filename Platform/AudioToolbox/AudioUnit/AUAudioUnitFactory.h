#pragma once

#include "AudioToolbox/AudioUnit/AUAudioUnit.h"
#include "AudioToolbox/AudioUnit/AUError.h"

#include <memory>

namespace AudioToolbox {

// What an extension offers so that the system can make its audio unit for a host.
class AUAudioUnitFactory {
public:
    virtual ~AUAudioUnitFactory() = default;
    virtual std::shared_ptr<AUAudioUnit>
    createAudioUnitWithComponentDescription(const AudioComponentDescription& description,
                                            AUError* error = nullptr) = 0;
};

} // namespace AudioToolbox
