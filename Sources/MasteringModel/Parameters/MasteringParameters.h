#pragma once

#include "MasteringModel/Biquads/BQDSP.h"
#include "MasteringModel/Presets/Filter.h"

#include <array>
#include <cstddef>

namespace MasteringModel {

// The custom equaliser's six bands as a fresh custom preset has them (the editor's strips 0 to 5),
// with the frequency span of each band's editor strip in Hz.
struct CustomBand {
    BandSlot slot;
    double frequency;
    double q;
    double gain;
    bool enabled;
    double lowestFrequency;
    double highestFrequency;
};

inline constexpr std::array<CustomBand, 6> kCustomBands = {{
    {BandSlot::lowShelf, 50, 0.8, 0, true, 20, 1000},
    {BandSlot::peaking1, 90, 0.8, 0, true, 20, 500},
    {BandSlot::peaking2, 350, 0.8, 0, true, 20, 1000},
    {BandSlot::peaking3, 2500, 0.8, 0, true, 500, 5000},
    {BandSlot::peaking4, 7000, 0.8, 0, true, 1000, 20000},
    {BandSlot::highShelf, 10000, 0.8, 0, true, 20, 20000},
}};

// The lowest frequency of a strip after the editor's reset. The same as a fresh preset's, except
// for strip 2, which the reset narrows on purpose to 200 to 1000 Hz, where a fresh custom preset
// lets it reach down to 20 Hz.
constexpr double lowestFrequencyAfterReset(size_t strip) {
    return strip == 2 ? 200 : kCustomBands[strip].lowestFrequency;
}

// How a parameter's values step: any value in its range, whole numbers, or off (0) and on (1).
enum class ParameterSteps { continuous, integer, toggled };

// What a parameter's values measure, where they measure something a host can name: a frequency, a
// level, a linear factor (1 is unity) or a filter's quality factor.
enum class ParameterUnit { none, hertz, decibels, coefficient, quality };

// The lowest frequency a band parameter takes: the lowest a band's filter runs at.
inline constexpr float kLowestBandFrequency = BQDSP::kLowestFrequency;

// One parameter of the mastering equaliser, as the plug-in publishes it (its tree and its LV2
// ports) and as the editor limits it.
struct MasteringParameter {
    const char* identifier;
    const char* displayName;
    float minimum;
    float maximum;
    float initialValue;
    ParameterSteps steps;
    ParameterUnit unit = ParameterUnit::none;
};

inline constexpr size_t kMasteringParameterCount = 27;

// The parameters by address: the preset page, its intensity and the output gain, then the four
// parameters of each custom band, whose initial values are the fresh custom preset's.
inline constexpr std::array<MasteringParameter, kMasteringParameterCount> kMasteringParameters = {{
    {"selectedFilter", "Selected Filter", 0, 1000, 0, ParameterSteps::integer},
    {"selectedPreset", "Selected Preset", 1, 3, 2, ParameterSteps::integer},
    {"gain", "Gain", 0, 10, 1, ParameterSteps::continuous, ParameterUnit::coefficient},
    {"eq1Q", "EQ1 Q", 0.1f, 4, float(kCustomBands[0].q), ParameterSteps::continuous, ParameterUnit::quality},
    {"eq1Gain", "EQ1 Gain", -5, 5, float(kCustomBands[0].gain), ParameterSteps::continuous,
     ParameterUnit::decibels},
    {"eq1Enabled", "EQ1 Enabled", 0, 1, kCustomBands[0].enabled ? 1.0f : 0.0f, ParameterSteps::toggled},
    {"eq1Frequency", "EQ1 F", kLowestBandFrequency, 20000, float(kCustomBands[0].frequency),
     ParameterSteps::continuous, ParameterUnit::hertz},
    {"eq2Q", "EQ2 Q", 0.1f, 4, float(kCustomBands[1].q), ParameterSteps::continuous, ParameterUnit::quality},
    {"eq2Gain", "EQ2 Gain", -5, 5, float(kCustomBands[1].gain), ParameterSteps::continuous,
     ParameterUnit::decibels},
    {"eq2Enabled", "EQ2 Enabled", 0, 1, kCustomBands[1].enabled ? 1.0f : 0.0f, ParameterSteps::toggled},
    {"eq2Frequency", "EQ2 F", kLowestBandFrequency, 20000, float(kCustomBands[1].frequency),
     ParameterSteps::continuous, ParameterUnit::hertz},
    {"eq3Q", "EQ3 Q", 0.1f, 4, float(kCustomBands[2].q), ParameterSteps::continuous, ParameterUnit::quality},
    {"eq3Gain", "EQ3 Gain", -5, 5, float(kCustomBands[2].gain), ParameterSteps::continuous,
     ParameterUnit::decibels},
    {"eq3Enabled", "EQ3 Enabled", 0, 1, kCustomBands[2].enabled ? 1.0f : 0.0f, ParameterSteps::toggled},
    {"eq3Frequency", "EQ3 F", kLowestBandFrequency, 20000, float(kCustomBands[2].frequency),
     ParameterSteps::continuous, ParameterUnit::hertz},
    {"eq4Q", "EQ4 Q", 0.1f, 4, float(kCustomBands[3].q), ParameterSteps::continuous, ParameterUnit::quality},
    {"eq4Gain", "EQ4 Gain", -5, 5, float(kCustomBands[3].gain), ParameterSteps::continuous,
     ParameterUnit::decibels},
    {"eq4Enabled", "EQ4 Enabled", 0, 1, kCustomBands[3].enabled ? 1.0f : 0.0f, ParameterSteps::toggled},
    {"eq4Frequency", "EQ4 F", kLowestBandFrequency, 20000, float(kCustomBands[3].frequency),
     ParameterSteps::continuous, ParameterUnit::hertz},
    {"eq5Q", "EQ5 Q", 0.1f, 4, float(kCustomBands[4].q), ParameterSteps::continuous, ParameterUnit::quality},
    {"eq5Gain", "EQ5 Gain", -5, 5, float(kCustomBands[4].gain), ParameterSteps::continuous,
     ParameterUnit::decibels},
    {"eq5Enabled", "EQ5 Enabled", 0, 1, kCustomBands[4].enabled ? 1.0f : 0.0f, ParameterSteps::toggled},
    {"eq5Frequency", "EQ5 F", kLowestBandFrequency, 20000, float(kCustomBands[4].frequency),
     ParameterSteps::continuous, ParameterUnit::hertz},
    {"eq6Q", "EQ6 Q", 0.1f, 4, float(kCustomBands[5].q), ParameterSteps::continuous, ParameterUnit::quality},
    {"eq6Gain", "EQ6 Gain", -5, 5, float(kCustomBands[5].gain), ParameterSteps::continuous,
     ParameterUnit::decibels},
    {"eq6Enabled", "EQ6 Enabled", 0, 1, kCustomBands[5].enabled ? 1.0f : 0.0f, ParameterSteps::toggled},
    {"eq6Frequency", "EQ6 F", kLowestBandFrequency, 20000, float(kCustomBands[5].frequency),
     ParameterSteps::continuous, ParameterUnit::hertz},
}};

// The addresses of custom band 0 to 5's four parameters (band 1 to 6 in the identifiers).
constexpr size_t customQAddress(size_t band) {
    return 4 * band + 3;
}
constexpr size_t customGainAddress(size_t band) {
    return 4 * band + 4;
}
constexpr size_t customEnabledAddress(size_t band) {
    return 4 * band + 5;
}
constexpr size_t customFrequencyAddress(size_t band) {
    return 4 * band + 6;
}

} // namespace MasteringModel
