#pragma once

#include "AudioGraph/AVAudioUnitReverbPreset.h"
#include "AudioGraph/DSP/RoomReverb.h"
#include "AudioGraph/ProcessorNode.h"

namespace AudioGraph {

// The room reverb with factory presets: a preset and a dry/wet mix (0…1, default 0.5).
// tailTime(): seconds after the input stops until the preset's tail has fallen 60 dB.
class AVAudioUnitReverb final : public ProcessorNode<DSP::RoomReverb> {
public:
    explicit AVAudioUnitReverb(Pointer input) : ProcessorNode(std::move(input)) {}
    void loadFactoryPreset(AVAudioUnitReverbPreset preset) { setVoicing(int(preset)); }
    AVAudioUnitReverbPreset factoryPreset() const { return AVAudioUnitReverbPreset(currentVoicing()); }
    void setWetDryMix(float share) { setDryWetMix(share); }
    float wetDryMix() const { return dryWetMix(); }
    using RoomReverb::tailTime;
};

} // namespace AudioGraph
