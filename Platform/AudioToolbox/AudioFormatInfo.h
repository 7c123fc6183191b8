#pragma once

#include "AudioToolbox/AudioTypes.h"

namespace AudioToolbox {

using AudioFormatPropertyID = uint32_t;

// Completes a stream description from its format, rate and channel count (packet and frame sizes
// of the format). The specifier is unused; the description is read from and written to
// outPropertyData.
inline constexpr AudioFormatPropertyID kAudioFormatProperty_FormatInfo = fourCharCode("fmti");

OSStatus AudioFormatGetProperty(AudioFormatPropertyID property, uint32_t specifierSize, const void* specifier,
                                uint32_t* ioPropertyDataSize, void* outPropertyData);

} // namespace AudioToolbox
