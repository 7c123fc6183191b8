#include "Velmora_Pro_Extension/AudioUnit/AUv3FilterParam.h"

namespace VelmoraExtension {

std::optional<AUv3FilterParam> makeAUv3FilterParam(uint64_t rawValue) {
    if (rawValue >= kAUv3FilterParamCount) {
        return std::nullopt;
    }
    return AUv3FilterParam(rawValue);
}

const AUv3FilterParamInfo& info(AUv3FilterParam parameter) {
    return VelmoraPro::kMasteringParameters[static_cast<size_t>(parameter)];
}

} // namespace VelmoraExtension
