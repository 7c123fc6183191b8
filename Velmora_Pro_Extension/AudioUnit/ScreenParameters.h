#pragma once

#include "AudioToolbox/AudioUnit/AUParameterMirror.h"

#include <cstdint>
#include <memory>

namespace VelmoraExtension {

// The plug-in's parameters as its screen holds them: one per parameter port, with the port's
// range and default. `writer` hands a value the screen set to the host.
std::shared_ptr<AudioToolbox::AUParameterMirror>
makeScreenParameters(AudioToolbox::AUParameterMirror::Writer writer);

// A control value the host delivers for `port`: taken only as one whole float (format 0, exactly
// four bytes) for one of the parameters' ports, and then only when it is a finite number, kept
// within the port's range. Anything else changes nothing. True when the value was taken.
bool receivePortEvent(AudioToolbox::AUParameterMirror& parameters, uint32_t port, uint32_t size,
                      uint32_t format, const void* buffer);

} // namespace VelmoraExtension
