#pragma once

#include "AudioToolbox/AudioUnit/AudioComponentDescription.h"

#include <string>

namespace AudioToolbox {

inline constexpr const char* NSOSStatusErrorDomain = "NSOSStatusErrorDomain";

// A failure of an audio-unit operation: its domain and status code.
struct AUError {
    std::string domain = NSOSStatusErrorDomain;
    OSStatus code = noErr;
};

} // namespace AudioToolbox
