#include "OVBasePackage/Engine/Reverb2.h"

#include "AudioGraph/DSP/TwoDecayReverb.h"

#include <algorithm>

using namespace AudioToolbox;

namespace OVBasePackage {

namespace {

AudioComponentDescription reverb2Description() {
    return {fourCharCode("aufx"), fourCharCode("rvb2"), fourCharCode("appl"), 0, 0};
}

// A value at or below the lower bound becomes the lower bound, one above the upper bound the upper bound.
float clampTo(float value, float lower, float upper) {
    return value <= lower ? lower : std::min(value, upper);
}

} // namespace

Reverb2::Reverb2(Node input, float dryWetMix, float gain, float minDelayTime, float maxDelayTime,
                 float decayTimeAt0Hz, float decayTimeAtNyquist, float randomizeReflections)
    : internalEffect_(std::make_shared<AudioGraph::AVAudioUnitEffect>(reverb2Description(), input)),
      input_(std::move(input)), avAudioNode_(internalEffect_), dryWetMix_(dryWetMix), gain_(gain),
      minDelayTime_(minDelayTime), maxDelayTime_(maxDelayTime), decayTimeAt0Hz_(decayTimeAt0Hz),
      decayTimeAtNyquist_(decayTimeAtNyquist), randomizeReflections_(randomizeReflections) {
    write(0, dryWetMix_ * 100);
    write(1, gain_);
    write(2, minDelayTime_);
    write(3, maxDelayTime_);
    write(4, decayTimeAt0Hz_);
    write(5, decayTimeAtNyquist_);
    write(6, randomizeReflections_);
}

void Reverb2::write(AudioUnitParameterID id, float value) const {
    AudioUnitSetParameter(internalEffect_->audioUnit(), id, kAudioUnitScope_Global, 0, value, 0);
}

double Reverb2::tailTime() const {
    return AudioGraph::DSP::TwoDecayReverb::tailTime(maxDelayTime_, decayTimeAt0Hz_, decayTimeAtNyquist_);
}

void Reverb2::play() {
    write(0, dryWetMix_ * 100);
}
void Reverb2::start() {
    play();
}
void Reverb2::stop() {
    write(0, 0);
}
void Reverb2::bypass() {
    stop();
}

void Reverb2::setDryWetMix(float value) {
    dryWetMix_ = clampTo(value, 0, 1);
    write(0, dryWetMix_ * 100);
}
void Reverb2::setGain(float value) {
    gain_ = clampTo(value, -20, 20);
    write(1, gain_);
}
void Reverb2::setMinDelayTime(float value) {
    minDelayTime_ = clampTo(value, 0.0001f, 1);
    write(2, minDelayTime_);
}
void Reverb2::setMaxDelayTime(float value) {
    maxDelayTime_ = clampTo(value, 0.0001f, 1);
    write(3, maxDelayTime_);
}
void Reverb2::setDecayTimeAt0Hz(float value) {
    decayTimeAt0Hz_ = clampTo(value, 0.001f, 20);
    write(4, decayTimeAt0Hz_);
}
void Reverb2::setDecayTimeAtNyquist(float value) {
    decayTimeAtNyquist_ = clampTo(value, 0.001f, 20);
    write(5, decayTimeAtNyquist_);
}
void Reverb2::setRandomizeReflections(float value) {
    randomizeReflections_ = clampTo(value, 1, 1000);
    write(6, randomizeReflections_);
}

} // namespace OVBasePackage
