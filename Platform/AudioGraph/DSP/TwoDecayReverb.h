#pragma once

#include "AudioGraph/DSP/ReverbNetwork.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace AudioGraph::DSP {

// A reverb whose tail decays by 60 dB in one time at 0 Hz and in another at half the sample rate,
// with the frequencies between following a first-order curve. The delay lines spread between the
// minimum and maximum delay; the reflection randomisation picks the pattern in which they spread
// (each value its own fixed pattern).
class TwoDecayReverb {
public:
    enum Parameter : uint32_t {
        dryWetMix = 0,            // percent, 0…100, default 100
        gain = 1,                 // dB on the wet signal, −20…20, default 0
        minDelayTime = 2,         // s, 0.0001…1, default 0.008
        maxDelayTime = 3,         // s, 0.0001…1, default 0.05
        decayTimeAt0Hz = 4,       // s, 0.001…20, default 1
        decayTimeAtNyquist = 5,   // s, 0.001…20, default 0.5
        randomizeReflections = 6, // 1…1000, default 1
    };
    static constexpr uint32_t parameterCount = 7;
    struct Range {
        float minimum, maximum, initial;
    };
    static Range range(uint32_t parameter);

    TwoDecayReverb();

    // Clamps to the parameter's range; false for an unknown parameter.
    bool setParameter(uint32_t parameter, float value);
    float parameter(uint32_t parameter) const;

    void prepare(double sampleRate, uint32_t maximumFrames);
    void process(float* left, float* right, uint32_t frames);
    void reset();

    // Seconds after the input stops until a tail of these times has fallen 60 dB: the longest line,
    // then the longer decay.
    static double tailTime(double maxDelayTime, double decayAt0Hz, double decayAtNyquist);

private:
    void configure();

    std::atomic<float> values_[parameterCount];
    float applied_[parameterCount]{};
    bool configured_ = false;
    double sampleRate_ = 44100;
    ReverbNetwork network_;
    std::vector<float> wetLeft_, wetRight_;
};

} // namespace AudioGraph::DSP
