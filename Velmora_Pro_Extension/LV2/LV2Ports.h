#pragma once

#include "Velmora_Pro_Extension/AudioUnit/AUv3FilterParam.h"

#include <cstdint>

namespace VelmoraExtension {

inline constexpr const char* kLV2PluginURI = "urn:velmora-pro:mastering-eq";
// The product's licence, which the plug-in's description names.
inline constexpr const char* kLV2PluginLicense = "https://velmora.app/license";
// Who keeps the plug-in, as its description names them: the product and its web page.
inline constexpr const char* kLV2MaintainerName = "Velmora Pro";
inline constexpr const char* kLV2MaintainerPage = "https://velmora.app/";
// The version hosts see. Even numbers, and a minor one above 0, mark a release; the minor number
// goes up with each change that adds to what hosts can rely on (a port, a feature), the micro
// number with each other change.
inline constexpr unsigned kLV2MinorVersion = 2;
inline constexpr unsigned kLV2MicroVersion = 0;

// The ports of the LV2 plug-in, as the velmora-pro.ttl written at build time declares them: the 27
// parameters at their addresses, then the host's on/off switch, the two audio inputs and the two
// audio outputs.
inline constexpr uint32_t kLV2EnabledPort = kAUv3FilterParamCount;
inline constexpr uint32_t kLV2InputPorts[2] = {kLV2EnabledPort + 1, kLV2EnabledPort + 2};
inline constexpr uint32_t kLV2OutputPorts[2] = {kLV2EnabledPort + 3, kLV2EnabledPort + 4};

} // namespace VelmoraExtension
