#pragma once

#include "AudioGraph/AVAudioNode.h"
#include "AudioGraph/DSP/RoomReverb.h"

namespace AudioGraph {

// The factory presets of the room reverb, by raw value.
enum class AVAudioUnitReverbPreset : int {
    smallRoom = 0,
    mediumRoom = 1,
    largeRoom = 2,
    mediumHall = 3,
    largeHall = 4,
    plate = 5,
    mediumChamber = 6,
    largeChamber = 7,
    cathedral = 8,
    largeRoom2 = 9,
    mediumHall2 = 10,
    mediumHall3 = 11,
    largeHall2 = 12,
};

// The room reverb with factory presets: a preset and a dry/wet mix (0…1, default 0.5).
class AVAudioUnitReverb final : public AVAudioNode {
public:
    explicit AVAudioUnitReverb(Pointer input) : AVAudioNode({std::move(input)}) {}
    void loadFactoryPreset(AVAudioUnitReverbPreset preset) { reverb_.setVoicing(int(preset)); }
    AVAudioUnitReverbPreset factoryPreset() const { return AVAudioUnitReverbPreset(reverb_.currentVoicing()); }
    void setWetDryMix(float share) { reverb_.setDryWetMix(share); }
    float wetDryMix() const { return reverb_.dryWetMix(); }

protected:
    void prepare(const RenderSetup& setup) override { reverb_.prepare(setup.sampleRate, setup.maximumFrames); }
    void process(StereoBlock& block) override { reverb_.process(block.left, block.right, block.frames); }
    void reset() override { reverb_.reset(); }

private:
    DSP::RoomReverb reverb_;
};

} // namespace AudioGraph
