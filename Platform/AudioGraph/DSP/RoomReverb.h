#pragma once

#include "AudioGraph/DSP/ReverbNetwork.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace AudioGraph::DSP {

// A reverb with thirteen fixed voicings (raw values 0…12, in this order): small room, medium room,
// large room, medium hall, large hall, plate, medium chamber, large chamber, cathedral, large
// room 2, medium hall 2, medium hall 3, large hall 2. Each voicing fixes the spread of the delay
// lines, a pre-delay, the decay at low and at high frequencies and the wet level. Dry/wet 0…1
// (default 0.5). Changing the voicing clears the tail, and so does a block with a sample that is
// not a finite number.
class RoomReverb {
public:
    static constexpr int voicingCount = 13;
    struct Voicing {
        double shortestDelay, longestDelay, preDelay; // seconds
        double decayLow, decayHigh;                   // seconds to lose 60 dB at 0 Hz and at Nyquist
        double wetLevel;                              // dB
    };
    static const Voicing& voicing(int raw);

    void setVoicing(int raw); // clamped to 0…12
    int currentVoicing() const { return voicing_.load(std::memory_order_relaxed); }
    void setDryWetMix(float share);
    float dryWetMix() const { return mix_.load(std::memory_order_relaxed); }

    void prepare(double sampleRate, uint32_t maximumFrames);
    void process(float* left, float* right, uint32_t frames);
    void reset();

    // Seconds after the input stops until the tail of the voicing now has fallen 60 dB.
    double tailTime() const;

private:
    void configure(int raw);

    std::atomic<int> voicing_{0};
    std::atomic<float> mix_{0.5f};
    int applied_ = -1;
    double sampleRate_ = 44100;
    ReverbNetwork network_;
    std::vector<float> preLeft_, preRight_;
    uint32_t preWrite_ = 0, preDelayFrames_ = 0;
    float wetGain_ = 1;
    std::vector<float> wetLeft_, wetRight_, inLeft_, inRight_;
};

} // namespace AudioGraph::DSP
