#include "Velmora_Pro_Extension/AudioUnit/AUv3FilterParam.h"

#include <array>

namespace VelmoraExtension {
namespace {

constexpr std::array<AUv3FilterParamInfo, kAUv3FilterParamCount> kTable = {{
    {"selectedFilter", "Selected Filter", 0, 1000, 0},
    {"selectedPreset", "Selected Preset", 1, 3, 2},
    {"gain", "Gain", 0, 10, 1},
    {"eq1Q", "EQ1 Q", 0.1f, 4, 0.8f}, {"eq1Gain", "EQ1 Gain", -5, 5, 0},
    {"eq1Enabled", "EQ1 Enabled", 0, 1, 1}, {"eq1Frequency", "EQ1 F", 0, 20000, 50},
    {"eq2Q", "EQ2 Q", 0.1f, 4, 0.8f}, {"eq2Gain", "EQ2 Gain", -5, 5, 0},
    {"eq2Enabled", "EQ2 Enabled", 0, 1, 1}, {"eq2Frequency", "EQ2 F", 0, 20000, 90},
    {"eq3Q", "EQ3 Q", 0.1f, 4, 0.8f}, {"eq3Gain", "EQ3 Gain", -5, 5, 0},
    {"eq3Enabled", "EQ3 Enabled", 0, 1, 1}, {"eq3Frequency", "EQ3 F", 0, 20000, 350},
    {"eq4Q", "EQ4 Q", 0.1f, 4, 0.8f}, {"eq4Gain", "EQ4 Gain", -5, 5, 0},
    {"eq4Enabled", "EQ4 Enabled", 0, 1, 1}, {"eq4Frequency", "EQ4 F", 0, 20000, 2500},
    {"eq5Q", "EQ5 Q", 0.1f, 4, 0.8f}, {"eq5Gain", "EQ5 Gain", -5, 5, 0},
    {"eq5Enabled", "EQ5 Enabled", 0, 1, 1}, {"eq5Frequency", "EQ5 F", 0, 20000, 7000},
    {"eq6Q", "EQ6 Q", 0.1f, 4, 0.8f}, {"eq6Gain", "EQ6 Gain", -5, 5, 0},
    {"eq6Enabled", "EQ6 Enabled", 0, 1, 1}, {"eq6Frequency", "EQ6 F", 0, 20000, 10000},
}};

} // namespace

std::optional<AUv3FilterParam> makeAUv3FilterParam(uint64_t rawValue) {
    if (rawValue >= kAUv3FilterParamCount) {
        return std::nullopt;
    }
    return AUv3FilterParam(rawValue);
}

const AUv3FilterParamInfo& info(AUv3FilterParam parameter) {
    return kTable[static_cast<size_t>(parameter)];
}

} // namespace VelmoraExtension
