/*
 * Moves the effect values between their structs and the user's settings. A constant table per
 * group pairs each key with the struct member it fills, and one pair of templates walks the table
 * to read or write, so both directions use the same pairing. The preset reverb holds a string
 * beside its number and is handled by hand.
 */
#include "Velmora_Pro/Engine/EffectSettings.h"

#include "Velmora_Pro/Settings/Configuration.h"

namespace VelmoraPro {

namespace {

using Key = ConfigPersistanceKeys;

// The settings key each number of a group is stored under, in the order the group stores them.
template <typename Group> struct StoredNumber {
    Key key;
    // A pointer to member: it names a field of the group without an object, and is applied to one
    // with .* when read or written.
    double Group::*value;
};

constexpr StoredNumber<DelaySettings> delayKeys[] = {
    {Key::delayFeedback, &DelaySettings::feedback},
    {Key::delayLowPass, &DelaySettings::lowPassCutOff},
    {Key::delayTime, &DelaySettings::time},
    {Key::delayDryWetMix, &DelaySettings::dryWetMix},
};

constexpr StoredNumber<CustomReverbSettings> customReverbKeys[] = {
    {Key::customReverbDryWetMix, &CustomReverbSettings::dryWetMix},
    {Key::customReverbMinDelay, &CustomReverbSettings::minDelay},
    {Key::customReverbMaxDelay, &CustomReverbSettings::maxDelay},
    {Key::customReverbDelayAt0Hz, &CustomReverbSettings::decayAt0Hz},
    {Key::customReverbDelayAtNyquist, &CustomReverbSettings::decayAtNyquist},
    {Key::customReverbRandomizations, &CustomReverbSettings::randomizeReflections},
};

template <typename Group, size_t count> Group read(const StoredNumber<Group> (&keys)[count]) {
    // Fields start at the group's own defaults, so one left out of the table would stay at 0 here
    // and would not be written either.
    Group group;
    for (const auto& number : keys)
        group.*number.value = Configuration::getLast(number.key);
    return group;
}

template <typename Group, size_t count>
void write(const Group& group, const StoredNumber<Group> (&keys)[count]) {
    for (const auto& number : keys)
        Configuration::setLast(group.*number.value, number.key);
}

} // namespace

DelaySettings DelaySettings::stored() {
    return read(delayKeys);
}

void DelaySettings::store() const {
    write(*this, delayKeys);
}

CustomReverbSettings CustomReverbSettings::stored() {
    return read(customReverbKeys);
}

void CustomReverbSettings::store() const {
    write(*this, customReverbKeys);
}

PresetReverbSettings PresetReverbSettings::stored() {
    // Filled by position: the order must match the struct's members, mix first and identifier
    // second.
    return {Configuration::getLast(Key::presetReverbDryWetMix),
            Configuration::getLastString(Key::presetFilterIdentifier)};
}

void PresetReverbSettings::store() const {
    Configuration::setLast(dryWetMix, Key::presetReverbDryWetMix);
    Configuration::setLastString(identifier, Key::presetFilterIdentifier);
}

EffectSettings EffectSettings::stored() {
    // The two modes are not read, so they keep their default of none.
    EffectSettings settings;
    settings.delay = DelaySettings::stored();
    settings.customReverb = CustomReverbSettings::stored();
    settings.presetReverb = PresetReverbSettings::stored();
    return settings;
}

} // namespace VelmoraPro
