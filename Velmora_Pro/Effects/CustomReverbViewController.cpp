#include "Velmora_Pro/Effects/CustomReverbViewController.h"

#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"
#include "Velmora_Pro/Effects/ReverbSliderView.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"

namespace VelmoraPro {

CustomReverbViewController::CustomReverbViewController(std::shared_ptr<VLAudioEngine> engine)
    : DelayReverbBaseViewController(std::move(engine), "Custom Reverb", {620, 460}) {}

void CustomReverbViewController::loadView() {
    DelayReverbBaseViewController::loadView();
    minDelayTimeSlider = addSlider();
    maxDelayTimeSlider = addSlider();
    decayTimeAt0HzSlider = addSlider();
    decaytimeAtNyquistSlider = addSlider();
    randomizeReflectionsSlider = addSlider();
}

void CustomReverbViewController::viewDidLoad() {
    DelayReverbBaseViewController::viewDidLoad();
    const CustomReverbSettings reverb = audioEngine->effectSettings().customReverb;
    using Unit = ReverbSliderView::Unit;
    minDelayTimeSlider->configure("Min Delay", reverb.minDelay, 0.01, 1, 0.5, Unit::seconds);
    maxDelayTimeSlider->configure("Max Delay", reverb.maxDelay, 0.01, 1, 0.5, Unit::seconds);
    decayTimeAt0HzSlider->configure("Decay at\n0Hz", reverb.decayAt0Hz, 0.1, 20, 10, Unit::seconds);
    decaytimeAtNyquistSlider->configure("Decay at\nNyquist", reverb.decayAtNyquist, 0.1, 20, 10,
                                        Unit::seconds);
    randomizeReflectionsSlider->configure("Reflections", reverb.randomizeReflections, 0, 1000, 500,
                                          Unit::count);
}

bool CustomReverbViewController::effectIsOn() const {
    return audioEngine->effectSettings().reverbMode == ReverbMode::custom;
}

double CustomReverbViewController::effectDryWetMix() const {
    return audioEngine->effectSettings().customReverb.dryWetMix;
}

void CustomReverbViewController::applyEffect() {
    audioEngine->activateCustomReverb({.dryWetMix = dryWetSlider->value(),
                                       .minDelay = minDelayTimeSlider->currentValue(),
                                       .maxDelay = maxDelayTimeSlider->currentValue(),
                                       .decayAt0Hz = decayTimeAt0HzSlider->currentValue(),
                                       .decayAtNyquist = decaytimeAtNyquistSlider->currentValue(),
                                       .randomizeReflections = randomizeReflectionsSlider->currentValue()});
}

void CustomReverbViewController::switchEffectOff() {
    audioEngine->stopCustomReverb();
}

} // namespace VelmoraPro
