#pragma once

#include "AudioToolbox/AudioUnit/AURenderEvent.h"
#include "MasteringModel/Parameters/MasteringParameters.h"

#include <cstdint>
#include <optional>
#include <string>

namespace VelmoraExtension {

// The audio unit's parameters; the raw value is the parameter's address in the mastering
// parameter table, which declares each one's identifier, name, range and initial value.
enum class AUv3FilterParam : uint64_t {
    selectedFilter = 0,
    selectedPreset,
    gain,
    customEQ1_Q,
    customEQ1_Gain,
    customEQ1_Enabled,
    customEQ1_Frequency,
    customEQ2_Q,
    customEQ2_Gain,
    customEQ2_Enabled,
    customEQ2_Frequency,
    customEQ3_Q,
    customEQ3_Gain,
    customEQ3_Enabled,
    customEQ3_Frequency,
    customEQ4_Q,
    customEQ4_Gain,
    customEQ4_Enabled,
    customEQ4_Frequency,
    customEQ5_Q,
    customEQ5_Gain,
    customEQ5_Enabled,
    customEQ5_Frequency,
    customEQ6_Q,
    customEQ6_Gain,
    customEQ6_Enabled,
    customEQ6_Frequency,
};

inline constexpr uint64_t kAUv3FilterParamCount = MasteringModel::kMasteringParameterCount;
static_assert(uint64_t(AUv3FilterParam::customEQ6_Frequency) + 1 == kAUv3FilterParamCount);

using AUv3FilterParamInfo = MasteringModel::MasteringParameter;

// Nothing for raw values of 27 and above.
std::optional<AUv3FilterParam> makeAUv3FilterParam(uint64_t rawValue);
const AUv3FilterParamInfo& info(AUv3FilterParam parameter);
inline std::string identifier(AUv3FilterParam parameter) {
    return info(parameter).identifier;
}
inline std::string displayName(AUv3FilterParam parameter) {
    return info(parameter).displayName;
}

// Custom band 0 to 5 (band 1 to 6 in the identifiers): its four parameters.
inline AUv3FilterParam customQ(int band) {
    return AUv3FilterParam(MasteringModel::customQAddress(size_t(band)));
}
inline AUv3FilterParam customGain(int band) {
    return AUv3FilterParam(MasteringModel::customGainAddress(size_t(band)));
}
inline AUv3FilterParam customEnabled(int band) {
    return AUv3FilterParam(MasteringModel::customEnabledAddress(size_t(band)));
}
inline AUv3FilterParam customFrequency(int band) {
    return AUv3FilterParam(MasteringModel::customFrequencyAddress(size_t(band)));
}

} // namespace VelmoraExtension
