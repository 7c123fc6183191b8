/*
 * Forwards a node's preparation, processing and reset to an effect unit created from a component
 * description. The unit is chosen once, in the constructor; when there is none, each call does
 * nothing and the summed input passes through untouched.
 */
#include "AudioGraph/AVAudioUnitEffect.h"

#include "AudioGraph/TwoDecayReverbUnit.h"

#include <mutex>

namespace AudioGraph {
namespace {
void registerKitUnits() {
    static std::once_flag once;
    std::call_once(once, [] {
        AudioToolbox::registerAudioUnitEffect(TwoDecayReverbUnit::description(),
                                              [] { return std::make_unique<TwoDecayReverbUnit>(); });
    });
}
} // namespace

AVAudioUnitEffect::AVAudioUnitEffect(const AudioToolbox::AudioComponentDescription& description,
                                     Pointer input)
    : AVAudioNode({std::move(input)}) {
    // Registration must precede the lookup below, or the first node asking for the two-decay
    // reverb would not find it.
    registerKitUnits();
    unit_ = AudioToolbox::makeAudioUnitEffect(description);
}

AVAudioUnitEffect::~AVAudioUnitEffect() = default;

void AVAudioUnitEffect::prepare(const RenderSetup& setup) {
    if (unit_)
        unit_->prepare(setup.sampleRate, setup.maximumFrames);
}

void AVAudioUnitEffect::process(StereoBlock& block) {
    if (unit_)
        unit_->process(block.left, block.right, block.frames);
}

void AVAudioUnitEffect::reset() {
    if (unit_)
        unit_->reset();
}

} // namespace AudioGraph
