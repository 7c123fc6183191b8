#pragma once

#include <optional>
#include <string>

namespace VelmoraPro {

// The effect settings that survive a relaunch. Raw values index the table of defaults.
enum class ConfigPersistanceKeys : int {
    delayFeedback = 0,
    delayLowPass = 1,
    delayTime = 2,
    delayDryWetMix = 3,
    customReverbMinDelay = 4,
    customReverbMaxDelay = 5,
    customReverbRandomizations = 6,
    customReverbDelayAt0Hz = 7,
    customReverbDelayAtNyquist = 8,
    customReverbDryWetMix = 9,
    presetReverbDryWetMix = 10,
    presetFilterIdentifier = 11,
};

// The key for raw values 0 to 11, nothing for any other number.
std::optional<ConfigPersistanceKeys> configPersistanceKeyFromRaw(int raw);
// The user-defaults key the value is stored under ("ConfigPersistanceKeysDelayFeedback" ...).
const std::string& storedKey(ConfigPersistanceKeys key);

} // namespace VelmoraPro
