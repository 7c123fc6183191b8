#pragma once

#include "AudioGraph/DSP/TwoDecayReverb.h"
#include "AudioToolbox/AudioUnitEffect.h"

#include <atomic>

namespace AudioGraph {

// The two-decay reverb as the effect unit 'aufx'/'rvb2'/'appl'. Parameter ids 0…6: dry/wet mix
// (percent), gain (dB), minimum and maximum delay (s), decay at 0 Hz and at Nyquist (s), reflection
// randomisation.
class TwoDecayReverbUnit final : public AudioToolbox::AudioUnitEffect {
public:
    static AudioToolbox::AudioComponentDescription description();

    TwoDecayReverbUnit() {
        for (uint32_t id = 0; id < DSP::TwoDecayReverb::parameterCount; ++id)
            written_[id] = reverb_.parameter(id);
    }

    void prepare(double sampleRate, uint32_t maximumFrames) override {
        reverb_.prepare(sampleRate, maximumFrames);
    }
    void process(float* left, float* right, uint32_t frames) override {
        reverb_.process(left, right, frames);
    }
    void reset() override { reverb_.reset(); }
    bool setParameterValue(AudioToolbox::AudioUnitParameterID id,
                           AudioToolbox::AudioUnitParameterValue value) override;
    bool parameterValue(AudioToolbox::AudioUnitParameterID id,
                        AudioToolbox::AudioUnitParameterValue& value) const override;

private:
    DSP::TwoDecayReverb reverb_;
    std::atomic<float> written_[DSP::TwoDecayReverb::parameterCount]{};
};

} // namespace AudioGraph
