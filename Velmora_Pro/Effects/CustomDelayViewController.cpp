#include "Velmora_Pro/Effects/CustomDelayViewController.h"

#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"
#include "Velmora_Pro/Effects/ReverbSliderView.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"

namespace VelmoraPro {

CustomDelayViewController::CustomDelayViewController(std::shared_ptr<VLAudioEngine> engine)
    : DelayReverbBaseViewController(std::move(engine), "Delay", {480, 460}) {}

void CustomDelayViewController::loadView() {
    DelayReverbBaseViewController::loadView();
    delayTimeSlider = addSlider();
    feedbackSlider = addSlider();
    lowPassCutOffSlider = addSlider();
}

void CustomDelayViewController::viewDidLoad() {
    DelayReverbBaseViewController::viewDidLoad();
    const DelaySettings delay = audioEngine->effectSettings().delay;
    using Unit = ReverbSliderView::Unit;
    delayTimeSlider->configure("Delay Time", delay.time, 0, 1, 0.5, Unit::seconds);
    feedbackSlider->configure("Feedback", delay.feedback, 0, 1, 0.2, Unit::fraction);
    lowPassCutOffSlider->configure("LowPass CutOff", delay.lowPassCutOff, 0, 30000, 15000, Unit::hertz);
}

bool CustomDelayViewController::effectIsOn() const {
    return audioEngine->effectSettings().delayMode == DelayMode::custom;
}

double CustomDelayViewController::effectDryWetMix() const {
    return audioEngine->effectSettings().delay.dryWetMix;
}

void CustomDelayViewController::applyEffect() {
    audioEngine->startDelay({.dryWetMix = dryWetSlider->value(),
                             .lowPassCutOff = lowPassCutOffSlider->currentValue(),
                             .feedback = feedbackSlider->currentValue(),
                             .time = delayTimeSlider->currentValue()});
}

void CustomDelayViewController::switchEffectOff() {
    audioEngine->stopDelay();
}

} // namespace VelmoraPro
