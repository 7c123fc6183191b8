#pragma once

#include "AudioGraph/DSP/BiquadSection.h"
#include "AudioGraph/DSP/FeedbackDelay.h"
#include "AudioGraph/DSP/FeedbackReverb.h"
#include "AudioGraph/DSP/LookAheadLimiter.h"
#include "AudioGraph/ProcessorNode.h"

namespace AudioGraph {

// The graph kit's effect nodes. Each is one processor of AudioGraph::DSP (see ProcessorNode):
// setters clamp to the parameter's range and may be called from any thread while audio renders; a
// bypassed node passes its input through untouched and keeps its parameters.

// A node that is one biquad section, which the engine may run in a cascade with its neighbours.
class BiquadNode : public ProcessorNode<DSP::BiquadSection> {
public:
    DSP::BiquadSection* cascadeSection() final { return this; }

protected:
    BiquadNode(Biquads::BiquadKind kind, Pointer input) : ProcessorNode(std::move(input), kind) {}
};

// Cut-off in Hz (10…22050, default 6900) and resonance in dB (−20…40, default 0).
class BiquadFilterNode : public BiquadNode {
public:
    void setCutoffFrequency(float hertz) { setFrequency(hertz); }
    float cutoffFrequency() const { return frequency(); }
    using BiquadSection::resonance, BiquadSection::setResonance;

protected:
    using BiquadNode::BiquadNode;
};

// Frequency in Hz (12…20000, default 1000), gain as a linear factor (0…10, default 1), Q (0…2,
// default 0.707).
class EqualizerNode : public BiquadNode {
public:
    using BiquadSection::frequency, BiquadSection::setFrequency;
    using BiquadSection::gain, BiquadSection::setGain;
    using BiquadSection::q, BiquadSection::setQ;

protected:
    using BiquadNode::BiquadNode;
};

// A filter or equaliser node of one kind of section.
template <typename Node, Biquads::BiquadKind kind> class BiquadNodeOfKind final : public Node {
public:
    explicit BiquadNodeOfKind(AVAudioNode::Pointer input) : Node(kind, std::move(input)) {}
};

using HighPassFilter = BiquadNodeOfKind<BiquadFilterNode, Biquads::BiquadKind::highPass>;
using LowPassFilter = BiquadNodeOfKind<BiquadFilterNode, Biquads::BiquadKind::lowPass>;
using LowShelfEqualizer = BiquadNodeOfKind<EqualizerNode, Biquads::BiquadKind::lowShelf>;
using PeakingEqualizer = BiquadNodeOfKind<EqualizerNode, Biquads::BiquadKind::peaking>;
using HighShelfEqualizer = BiquadNodeOfKind<EqualizerNode, Biquads::BiquadKind::highShelf>;

// Dry/wet in percent (0…100), time in seconds (0…2), feedback as a share (0…1), low-pass cut-off
// in Hz (10…22050). tailTime(): seconds after the input stops until the echoes have fallen 60 dB.
class Delay final : public ProcessorNode<DSP::FeedbackDelay> {
public:
    explicit Delay(Pointer input) : ProcessorNode(std::move(input)) {}
    using FeedbackDelay::dryWetMix, FeedbackDelay::setDryWetMix, FeedbackDelay::time, FeedbackDelay::setTime;
    using FeedbackDelay::feedback, FeedbackDelay::setFeedback;
    using FeedbackDelay::lowPassCutoff, FeedbackDelay::setLowPassCutoff, FeedbackDelay::tailTime;
};

// Attack (0.001…0.03 s, default 0.012), decay (0.001…0.06 s, default 0.024), pre-gain in dB
// (−40…40, default 0). Output samples never exceed full scale. While started the output lags the
// input by latency() seconds, the same for every attack time.
class PeakLimiter final : public ProcessorNode<DSP::LookAheadLimiter> {
public:
    explicit PeakLimiter(Pointer input) : ProcessorNode(std::move(input)) {}
    using LookAheadLimiter::attackTime, LookAheadLimiter::setAttackTime;
    using LookAheadLimiter::decayTime, LookAheadLimiter::setDecayTime;
    using LookAheadLimiter::preGain, LookAheadLimiter::setPreGain;
    double latency() const { return LookAheadLimiter::latencyFrames() / renderSetup().sampleRate; }
    uint32_t latencyFrames() const override { return isStarted() ? LookAheadLimiter::latencyFrames() : 0; }
};

// Feedback (0…1, default 0.6), cut-off in Hz (12…20000, default 4000), balance as the wet share
// (0…1, default 1). tailTime(): seconds after the input stops until the tail has fallen 60 dB.
class FeedbackDelayNetworkReverb final : public ProcessorNode<DSP::FeedbackReverb> {
public:
    explicit FeedbackDelayNetworkReverb(Pointer input) : ProcessorNode(std::move(input)) {}
    using FeedbackReverb::balance, FeedbackReverb::setBalance, FeedbackReverb::tailTime;
    using FeedbackReverb::cutoffFrequency, FeedbackReverb::setCutoffFrequency;
    using FeedbackReverb::feedback, FeedbackReverb::setFeedback;
};

} // namespace AudioGraph
