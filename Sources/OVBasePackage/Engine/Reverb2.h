#pragma once

#include "AudioGraph/AVAudioUnitEffect.h"

#include <memory>
#include <vector>

namespace OVBasePackage {

// The two-decay reverb effect unit as a node of the mastering chain. Each property mirrors one
// parameter of the unit: its setter clamps to the unit's range, stores the value and writes the unit
// at once. stop() and bypass() make the unit fully dry while keeping the stored mix; start() and
// play() make it wet again.
class Reverb2 {
public:
    using Node = AudioGraph::AVAudioNode::Pointer;

    // Stores and writes the seven values as given, without clamping.
    Reverb2(Node input, float dryWetMix, float gain, float minDelayTime, float maxDelayTime,
            float decayTimeAt0Hz, float decayTimeAtNyquist, float randomizeReflections);
    virtual ~Reverb2() = default;

    virtual std::vector<Node> connections() const { return {input_}; }
    virtual Node avAudioNode() const { return avAudioNode_; }
    virtual void setAvAudioNode(Node node) { avAudioNode_ = std::move(node); }

    virtual void start();
    virtual void stop();
    virtual void play();
    virtual void bypass();

    virtual float dryWetMix() const { return dryWetMix_; }
    virtual void setDryWetMix(float value);
    virtual float gain() const { return gain_; }
    virtual void setGain(float value);
    virtual float minDelayTime() const { return minDelayTime_; }
    virtual void setMinDelayTime(float value);
    virtual float maxDelayTime() const { return maxDelayTime_; }
    virtual void setMaxDelayTime(float value);
    virtual float decayTimeAt0Hz() const { return decayTimeAt0Hz_; }
    virtual void setDecayTimeAt0Hz(float value);
    virtual float decayTimeAtNyquist() const { return decayTimeAtNyquist_; }
    virtual void setDecayTimeAtNyquist(float value);
    virtual float randomizeReflections() const { return randomizeReflections_; }
    virtual void setRandomizeReflections(float value);
    virtual bool isStarted() const { return isStarted_; }
    // Seconds after the input stops until the tail of the stored times has fallen 60 dB.
    virtual double tailTime() const;
    virtual void setIsStarted(bool value) { isStarted_ = value; }

private:
    void write(AudioToolbox::AudioUnitParameterID id, float value) const;

    std::shared_ptr<AudioGraph::AVAudioUnitEffect> internalEffect_;
    Node input_;
    Node avAudioNode_;
    float dryWetMix_, gain_, minDelayTime_, maxDelayTime_, decayTimeAt0Hz_, decayTimeAtNyquist_,
        randomizeReflections_;
    bool isStarted_ = true;
};

} // namespace OVBasePackage
