#include "Velmora_Pro/Effects/CustomReverbViewController.h"

#include "OVBasePackage/UI/ThumbTextSlider.h"
#include "UIKit/Controls/UISwitch.h"
#include "Velmora_Pro/Effects/ReverbSliderView.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"

using namespace UIKit;
using namespace OVBasePackage;

namespace VelmoraPro {

namespace {
constexpr CGSize cardSize{620, 460};
} // namespace

CustomReverbViewController::CustomReverbViewController(std::shared_ptr<VLAudioEngine> engine)
    : DelayReverbBaseViewController(std::move(engine)) {
    modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
}

void CustomReverbViewController::loadView() {
    UIViewController::loadView();
    panel_.emplace(view(), "Custom Reverb", [this] { backgroundTapped(); });
    onOffSwitch = panel_->onOffSwitch;
    dryWetSlider = panel_->dryWetSlider;
    inactiveOverlayView = panel_->inactiveOverlayView;
    onOffSwitch->addTarget(
        this, [this](UIControl& sender, const UIEvent*) { onOffSwitched(sender); },
        UIControlEventValueChanged);
    dryWetSlider->addTarget(
        this, [this](UIControl& sender, const UIEvent*) { dryWetChanged(sender); },
        UIControlEventValueChanged);
    for (auto* slider : {&minDelayTimeSlider, &maxDelayTimeSlider, &decayTimeAt0HzSlider,
                         &decaytimeAtNyquistSlider, &randomizeReflectionsSlider}) {
        *slider = PinnedBaseView::create<ReverbSliderView>();
        panel_->addControl(*slider);
    }
}

void CustomReverbViewController::viewDidLoad() {
    DelayReverbBaseViewController::viewDidLoad();
    dryWetSlider->thumbTextLabel().setTextColor(UIColor::whiteColor());
    dryWetSlider->setValue(float(audioEngine->customReverbDryWetMix));
    dryWetSlider->thumbTextLabel().setText(EffectEditorPanel::percentText(dryWetSlider->value()));
    const VLAudioEngine& engine = *audioEngine;
    using Unit = ReverbSliderView::Unit;
    minDelayTimeSlider->configure("Min Delay", engine.customReverbMinDelay, 0.01, 1, 0.5, Unit::seconds);
    maxDelayTimeSlider->configure("Max Delay", engine.customReverbMaxDelay, 0.01, 1, 0.5, Unit::seconds);
    decayTimeAt0HzSlider->configure("Decay at\n0Hz", engine.customReverbDecayAt0Hz, 0.1, 20, 10,
                                    Unit::seconds);
    decaytimeAtNyquistSlider->configure("Decay at\nNyquist", engine.customReverbDecayAtNyquist, 0.1, 20, 10,
                                        Unit::seconds);
    randomizeReflectionsSlider->configure("Reflections", engine.customReverbRandomizeReflections, 0, 1000,
                                          500, Unit::count);
    for (const auto& slider : {minDelayTimeSlider, maxDelayTimeSlider, decayTimeAt0HzSlider,
                               decaytimeAtNyquistSlider, randomizeReflectionsSlider})
        slider->sliderChanged = [this](double) {
            applyCustomReverb();
            updateState();
        };
    updateState();
}

void CustomReverbViewController::viewDidLayoutSubviews() {
    DelayReverbBaseViewController::viewDidLayoutSubviews();
    const CGRect controls = panel_->layout(view().bounds(), cardSize);
    EffectEditorPanel::layoutColumns({minDelayTimeSlider, maxDelayTimeSlider, decayTimeAt0HzSlider,
                                      decaytimeAtNyquistSlider, randomizeReflectionsSlider},
                                     controls);
}

void CustomReverbViewController::dryWetChanged(UIControl&) {
    dryWetSlider->thumbTextLabel().setText(EffectEditorPanel::percentText(dryWetSlider->value()));
    applyCustomReverb();
    updateState();
}

void CustomReverbViewController::onOffSwitched(UIControl&) {
    const bool active = audioEngine->reverbMode == ReverbMode::custom;
    if (onOffSwitch->isOn() && !active) {
        applyCustomReverb();
    } else if (!onOffSwitch->isOn() && active) {
        deactivateCustomReverb();
    }
    updateState();
}

void CustomReverbViewController::backgroundTapped() {
    closeEditor();
}

void CustomReverbViewController::applyCustomReverb() {
    audioEngine->activateCustomReverb(
        dryWetSlider->value(), minDelayTimeSlider->currentValue(), maxDelayTimeSlider->currentValue(),
        decayTimeAt0HzSlider->currentValue(), decaytimeAtNyquistSlider->currentValue(),
        randomizeReflectionsSlider->currentValue());
}

void CustomReverbViewController::deactivateCustomReverb() {
    audioEngine->reverbMode = ReverbMode::none;
    if (audioEngine->reverb)
        audioEngine->reverb->stop();
    audioEngine->notifySubscribers(OVAudioEngineEvent::reverbDelayChanged);
}

void CustomReverbViewController::updateState() {
    const bool active = audioEngine->reverbMode == ReverbMode::custom;
    onOffSwitch->setOn(active);
    inactiveOverlayView->setHidden(active);
}

} // namespace VelmoraPro
