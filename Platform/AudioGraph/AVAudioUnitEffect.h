#pragma once

#include "AudioGraph/AVAudioNode.h"
#include "AudioToolbox/AudioUnitEffect.h"

namespace AudioGraph {

// A node around an effect unit of the registry, found by its component description. The kit's own
// units ('aufx'/'rvb2'/'appl', the two-decay reverb) are registered on first use. A description with
// no unit behind it gives a node that passes its input through and a null audioUnit().
class AVAudioUnitEffect final : public AVAudioNode {
public:
    AVAudioUnitEffect(const AudioToolbox::AudioComponentDescription& description, Pointer input);
    ~AVAudioUnitEffect() override;

    AudioToolbox::AudioUnit audioUnit() const { return unit_.get(); }

protected:
    void prepare(const RenderSetup& setup) override;
    void process(StereoBlock& block) override;
    void reset() override;

private:
    std::unique_ptr<AudioToolbox::AudioUnitEffect> unit_;
};

} // namespace AudioGraph
