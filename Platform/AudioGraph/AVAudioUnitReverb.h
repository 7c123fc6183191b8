#pragma once

#include "AudioGraph/AVAudioNode.h"
#include "AudioGraph/AVAudioUnitReverbPreset.h"
#include "AudioGraph/DSP/RoomReverb.h"

namespace AudioGraph {

// The room reverb with factory presets: a preset and a dry/wet mix (0…1, default 0.5).
class AVAudioUnitReverb final : public AVAudioNode {
public:
    explicit AVAudioUnitReverb(Pointer input) : AVAudioNode({std::move(input)}) {}
    void loadFactoryPreset(AVAudioUnitReverbPreset preset) { reverb_.setVoicing(int(preset)); }
    AVAudioUnitReverbPreset factoryPreset() const {
        return AVAudioUnitReverbPreset(reverb_.currentVoicing());
    }
    void setWetDryMix(float share) { reverb_.setDryWetMix(share); }
    float wetDryMix() const { return reverb_.dryWetMix(); }
    // Seconds after the input stops until the preset's tail has fallen 60 dB.
    double tailTime() const { return reverb_.tailTime(); }

protected:
    void prepare(const RenderSetup& setup) override {
        reverb_.prepare(setup.sampleRate, setup.maximumFrames);
    }
    void process(StereoBlock& block) override { reverb_.process(block.left, block.right, block.frames); }
    void reset() override { reverb_.reset(); }

private:
    DSP::RoomReverb reverb_;
};

} // namespace AudioGraph
