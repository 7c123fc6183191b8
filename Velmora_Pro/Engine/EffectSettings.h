#pragma once

#include "Velmora_Pro/Engine/EffectModes.h"

#include <string>

namespace VelmoraPro {

// The delay's four values, as the delay editor sets them.
struct DelaySettings {
    double dryWetMix = 0;     // 0 (dry) to 1 (wet)
    double lowPassCutOff = 0; // Hz, of the low-pass in the echo path
    double feedback = 0;      // the share of each echo fed back, 0 to 1
    double time = 0;          // seconds between echoes

    // The values stored under the delay's settings keys, else the keys' defaults.
    static DelaySettings stored();
    void store() const;
};

// The custom reverb's six values; the two delays as the user set them, in either order.
struct CustomReverbSettings {
    double dryWetMix = 0;
    double minDelay = 0;
    double maxDelay = 0;
    double decayAt0Hz = 0;
    double decayAtNyquist = 0;
    double randomizeReflections = 0;

    static CustomReverbSettings stored();
    void store() const;
};

// The reverb preset last chosen, by identifier, and its mix.
struct PresetReverbSettings {
    double dryWetMix = 0;
    std::string identifier;

    static PresetReverbSettings stored();
    void store() const;
};

// The effects as the engine keeps them: whether the delay and which reverb are on, and the values
// of each. The values survive a relaunch under the settings keys; the two modes do not, so a
// relaunch starts with every effect off.
struct EffectSettings {
    DelayMode delayMode = DelayMode::none;
    DelaySettings delay;
    ReverbMode reverbMode = ReverbMode::none;
    CustomReverbSettings customReverb;
    PresetReverbSettings presetReverb;

    // Every stored value, both modes off.
    static EffectSettings stored();
};

} // namespace VelmoraPro
