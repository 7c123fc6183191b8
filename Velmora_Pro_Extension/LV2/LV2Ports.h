#pragma once

#include "Velmora_Pro_Extension/AudioUnit/AUv3FilterParam.h"

#include <cstdint>

namespace VelmoraExtension {

inline constexpr const char* kLV2PluginURI = "urn:velmora-pro:mastering-eq";

// The ports of the LV2 plug-in, as the velmora-pro.ttl written at build time declares them: the 27
// parameters at their addresses, then the host's on/off switch, the two audio inputs and the two
// audio outputs.
inline constexpr uint32_t kLV2EnabledPort = kAUv3FilterParamCount;
inline constexpr uint32_t kLV2InputPorts[2] = {kLV2EnabledPort + 1, kLV2EnabledPort + 2};
inline constexpr uint32_t kLV2OutputPorts[2] = {kLV2EnabledPort + 3, kLV2EnabledPort + 4};

} // namespace VelmoraExtension
