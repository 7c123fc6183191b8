/*
 * Fills the values from the parameter table and guards each later write: the address is checked,
 * the value made finite and clamped, then stored.
 */
#include "Velmora_Pro_Extension/AudioUnit/ParameterValues.h"

#include <algorithm>
#include <cmath>

namespace VelmoraExtension {

using namespace AudioToolbox;

ParameterValues::ParameterValues() {
    for (uint64_t address = 0; address < kAUv3FilterParamCount; ++address) {
        values_[address].store(info(AUv3FilterParam(address)).initialValue, std::memory_order_relaxed);
    }
}

AUValue ParameterValues::sanitized(AUv3FilterParam parameter, AUValue value) {
    const auto& table = info(parameter);
    // Tested before clamping, because std::clamp would let NaN through and turn an infinity into a
    // range limit instead of the initial value.
    if (!std::isfinite(value)) {
        return table.initialValue;
    }
    return std::clamp(value, table.minimum, table.maximum);
}

bool ParameterValues::set(AUParameterAddress address, AUValue value) {
    const auto parameter = makeAUv3FilterParam(address);
    if (!parameter) {
        return false;
    }
    values_[address].store(sanitized(*parameter, value), std::memory_order_relaxed);
    // Comes after the store. In the other order a reader could note the new count with the old
    // value and not look again.
    touch();
    return true;
}

} // namespace VelmoraExtension
