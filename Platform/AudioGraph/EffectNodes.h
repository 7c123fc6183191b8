#pragma once

#include "AudioGraph/AVAudioNode.h"
#include "AudioGraph/DSP/BiquadSection.h"
#include "AudioGraph/DSP/FeedbackDelay.h"
#include "AudioGraph/DSP/FeedbackReverb.h"
#include "AudioGraph/DSP/LookAheadLimiter.h"

namespace AudioGraph {

// The graph kit's effect nodes. Each wraps one processor of AudioGraph::DSP: setters clamp to the
// parameter's range and may be called from any thread while audio renders; a bypassed node passes
// its input through untouched and keeps its parameters.

// Cut-off in Hz (10…22050, default 6900) and resonance in dB (−20…40, default 0).
class BiquadFilterNode : public AVAudioNode {
public:
    void setCutoffFrequency(float hertz) { section_.setFrequency(hertz); }
    float cutoffFrequency() const { return section_.frequency(); }
    void setResonance(float decibels) { section_.setResonance(decibels); }
    float resonance() const { return section_.resonance(); }
    DSP::BiquadSection* cascadeSection() override { return &section_; }

protected:
    BiquadFilterNode(Biquads::BiquadKind kind, Pointer input)
        : AVAudioNode({std::move(input)}), section_(kind) {}
    void prepare(const RenderSetup& setup) override {
        section_.prepare(setup.sampleRate, setup.maximumFrames);
    }
    void process(StereoBlock& block) override { section_.process(block.left, block.right, block.frames); }
    void reset() override { section_.reset(); }

private:
    DSP::BiquadSection section_;
};

class HighPassFilter final : public BiquadFilterNode {
public:
    explicit HighPassFilter(Pointer input)
        : BiquadFilterNode(Biquads::BiquadKind::highPass, std::move(input)) {}
};

class LowPassFilter final : public BiquadFilterNode {
public:
    explicit LowPassFilter(Pointer input)
        : BiquadFilterNode(Biquads::BiquadKind::lowPass, std::move(input)) {}
};

// Frequency in Hz (12…20000, default 1000), gain as a linear factor (0…10, default 1), Q (0…2,
// default 0.707).
class EqualizerNode : public AVAudioNode {
public:
    void setFrequency(float hertz) { section_.setFrequency(hertz); }
    float frequency() const { return section_.frequency(); }
    void setGain(float linear) { section_.setGain(linear); }
    float gain() const { return section_.gain(); }
    void setQ(float q) { section_.setQ(q); }
    float q() const { return section_.q(); }
    DSP::BiquadSection* cascadeSection() override { return &section_; }

protected:
    EqualizerNode(Biquads::BiquadKind kind, Pointer input)
        : AVAudioNode({std::move(input)}), section_(kind) {}
    void prepare(const RenderSetup& setup) override {
        section_.prepare(setup.sampleRate, setup.maximumFrames);
    }
    void process(StereoBlock& block) override { section_.process(block.left, block.right, block.frames); }
    void reset() override { section_.reset(); }

private:
    DSP::BiquadSection section_;
};

class LowShelfEqualizer final : public EqualizerNode {
public:
    explicit LowShelfEqualizer(Pointer input)
        : EqualizerNode(Biquads::BiquadKind::lowShelf, std::move(input)) {}
};

class PeakingEqualizer final : public EqualizerNode {
public:
    explicit PeakingEqualizer(Pointer input)
        : EqualizerNode(Biquads::BiquadKind::peaking, std::move(input)) {}
};

class HighShelfEqualizer final : public EqualizerNode {
public:
    explicit HighShelfEqualizer(Pointer input)
        : EqualizerNode(Biquads::BiquadKind::highShelf, std::move(input)) {}
};

// Dry/wet in percent (0…100), time in seconds (0…2), feedback as a share (0…1), low-pass cut-off
// in Hz (10…22050).
class Delay final : public AVAudioNode {
public:
    explicit Delay(Pointer input) : AVAudioNode({std::move(input)}) {}
    void setDryWetMix(float percent) { delay_.setDryWetMix(percent); }
    float dryWetMix() const { return delay_.dryWetMix(); }
    void setTime(float seconds) { delay_.setTime(seconds); }
    float time() const { return delay_.time(); }
    void setFeedback(float share) { delay_.setFeedback(share); }
    float feedback() const { return delay_.feedback(); }
    void setLowPassCutoff(float hertz) { delay_.setLowPassCutoff(hertz); }
    float lowPassCutoff() const { return delay_.lowPassCutoff(); }
    // Seconds after the input stops until the echoes have fallen 60 dB.
    double tailTime() const { return delay_.tailTime(); }

protected:
    void prepare(const RenderSetup& setup) override { delay_.prepare(setup.sampleRate, setup.maximumFrames); }
    void process(StereoBlock& block) override { delay_.process(block.left, block.right, block.frames); }
    void reset() override { delay_.reset(); }

private:
    DSP::FeedbackDelay delay_;
};

// Attack (0.001…0.03 s, default 0.012), decay (0.001…0.06 s, default 0.024), pre-gain in dB
// (−40…40, default 0). Output samples never exceed full scale. While started the output lags the
// input by latency() seconds, the same for every attack time.
class PeakLimiter final : public AVAudioNode {
public:
    explicit PeakLimiter(Pointer input) : AVAudioNode({std::move(input)}) {}
    void setAttackTime(float seconds) { limiter_.setAttackTime(seconds); }
    float attackTime() const { return limiter_.attackTime(); }
    void setDecayTime(float seconds) { limiter_.setDecayTime(seconds); }
    float decayTime() const { return limiter_.decayTime(); }
    void setPreGain(float decibels) { limiter_.setPreGain(decibels); }
    float preGain() const { return limiter_.preGain(); }
    double latency() const { return limiter_.latencyFrames() / renderSetup().sampleRate; }
    uint32_t latencyFrames() const override { return isStarted() ? limiter_.latencyFrames() : 0; }

protected:
    void prepare(const RenderSetup& setup) override {
        limiter_.prepare(setup.sampleRate, setup.maximumFrames);
    }
    void process(StereoBlock& block) override { limiter_.process(block.left, block.right, block.frames); }
    void reset() override { limiter_.reset(); }

private:
    DSP::LookAheadLimiter limiter_;
};

// Feedback (0…1, default 0.6), cut-off in Hz (12…20000, default 4000), balance as the wet share
// (0…1, default 1).
class FeedbackDelayNetworkReverb final : public AVAudioNode {
public:
    explicit FeedbackDelayNetworkReverb(Pointer input) : AVAudioNode({std::move(input)}) {}
    void setFeedback(float gain) { reverb_.setFeedback(gain); }
    float feedback() const { return reverb_.feedback(); }
    void setCutoffFrequency(float hertz) { reverb_.setCutoffFrequency(hertz); }
    float cutoffFrequency() const { return reverb_.cutoffFrequency(); }
    void setBalance(float share) { reverb_.setBalance(share); }
    float balance() const { return reverb_.balance(); }
    // Seconds after the input stops until the tail has fallen 60 dB.
    double tailTime() const { return reverb_.tailTime(); }

protected:
    void prepare(const RenderSetup& setup) override {
        reverb_.prepare(setup.sampleRate, setup.maximumFrames);
    }
    void process(StereoBlock& block) override { reverb_.process(block.left, block.right, block.frames); }
    void reset() override { reverb_.reset(); }

private:
    DSP::FeedbackReverb reverb_;
};

} // namespace AudioGraph
