#pragma once

#include "Velmora_Pro_Extension/AudioUnit/AUv3FilterParam.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace VelmoraExtension {

// The values of the 27 parameters, readable and writable from any thread without locks (the
// render thread included). Every value is kept inside its parameter's range; a value that is not
// a finite number becomes the parameter's initial value. A count of the writes tells readers
// that the values changed.
class ParameterValues {
public:
    ParameterValues();

    AudioToolbox::AUValue value(AUv3FilterParam parameter) const {
        return values_[static_cast<size_t>(parameter)].load(std::memory_order_relaxed);
    }
    // False (and nothing stored) for an address that is not a parameter.
    bool set(AudioToolbox::AUParameterAddress address, AudioToolbox::AUValue value);
    // Marks the values as changed without changing one.
    void touch() { generation_.fetch_add(1, std::memory_order_acq_rel); }
    // Counts the writes; a reader that saw a count has seen every value written before it.
    uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

    static AudioToolbox::AUValue sanitized(AUv3FilterParam parameter, AudioToolbox::AUValue value);

private:
    std::array<std::atomic<AudioToolbox::AUValue>, kAUv3FilterParamCount> values_;
    std::atomic<uint64_t> generation_{0};
};

} // namespace VelmoraExtension
