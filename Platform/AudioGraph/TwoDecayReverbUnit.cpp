/*
 * Passes parameter writes on to the reverb and keeps an atomic copy of each accepted value, from
 * which reads are answered.
 */
#include "AudioGraph/TwoDecayReverbUnit.h"

namespace AudioGraph {

AudioToolbox::AudioComponentDescription TwoDecayReverbUnit::description() {
    using AudioToolbox::fourCharCode;
    return {fourCharCode("aufx"), fourCharCode("rvb2"), fourCharCode("appl"), 0, 0};
}

bool TwoDecayReverbUnit::setParameterValue(AudioToolbox::AudioUnitParameterID id,
                                           AudioToolbox::AudioUnitParameterValue value) {
    // The array index below relies on the reverb refusing ids from parameterCount upwards.
    if (!reverb_.setParameter(id, value))
        return false;
    // Keeps the value as requested; relaxed order is enough because each entry stands alone.
    written_[id].store(value, std::memory_order_relaxed);
    return true;
}

bool TwoDecayReverbUnit::parameterValue(AudioToolbox::AudioUnitParameterID id,
                                        AudioToolbox::AudioUnitParameterValue& value) const {
    if (id >= DSP::TwoDecayReverb::parameterCount)
        return false;
    value = written_[id].load(std::memory_order_relaxed);
    return true;
}

} // namespace AudioGraph
