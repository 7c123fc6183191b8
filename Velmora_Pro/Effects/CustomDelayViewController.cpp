#include "Velmora_Pro/Effects/CustomDelayViewController.h"

#include "Foundation/Log.h"
#include "OVBasePackage/UI/ThumbTextSlider.h"
#include "UIKit/Controls/UISwitch.h"
#include "Velmora_Pro/Effects/ReverbSliderView.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"

using namespace UIKit;
using namespace OVBasePackage;

namespace VelmoraPro {

namespace {
constexpr CGSize cardSize{480, 460};
} // namespace

CustomDelayViewController::CustomDelayViewController(std::shared_ptr<VLAudioEngine> engine)
    : DelayReverbBaseViewController(std::move(engine)) {
    modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
}

void CustomDelayViewController::loadView() {
    UIViewController::loadView();
    panel_.emplace(view(), "Delay", [this] { backgroundTapped(); });
    onOffSwitch = panel_->onOffSwitch;
    dryWetSlider = panel_->dryWetSlider;
    inactiveOverlayView = panel_->inactiveOverlayView;
    onOffSwitch->addTarget(
        this, [this](UIControl& sender, const UIEvent*) { onOffSwitched(sender); },
        UIControlEventValueChanged);
    dryWetSlider->addTarget(
        this, [this](UIControl& sender, const UIEvent*) { dryWetChanged(sender); },
        UIControlEventValueChanged);
    for (auto* slider : {&delayTimeSlider, &feedbackSlider, &lowPassCutOffSlider}) {
        *slider = PinnedBaseView::create<ReverbSliderView>();
        panel_->addControl(*slider);
    }
}

void CustomDelayViewController::viewDidLoad() {
    DelayReverbBaseViewController::viewDidLoad();
    dryWetSlider->thumbTextLabel().setTextColor(UIColor::whiteColor());
    dryWetSlider->setValue(float(audioEngine->delayDryWetMix));
    dryWetSlider->thumbTextLabel().setText(EffectEditorPanel::percentText(dryWetSlider->value()));
    const VLAudioEngine& engine = *audioEngine;
    using Unit = ReverbSliderView::Unit;
    delayTimeSlider->configure("Delay Time", engine.delayTime, 0, 1, 0.5, Unit::seconds);
    feedbackSlider->configure("Feedback", engine.delayFeedback, 0, 1, 0.2, Unit::fraction);
    lowPassCutOffSlider->configure("LowPass CutOff", engine.delayLowPassCutOff, 0, 30000, 15000, Unit::hertz);
    for (const auto& slider : {delayTimeSlider, feedbackSlider, lowPassCutOffSlider})
        slider->sliderChanged = [this](double) {
            applyDelay();
            updateState();
        };
    updateState();
}

void CustomDelayViewController::viewDidLayoutSubviews() {
    DelayReverbBaseViewController::viewDidLayoutSubviews();
    const CGRect controls = panel_->layout(view().bounds(), cardSize);
    EffectEditorPanel::layoutColumns({delayTimeSlider, feedbackSlider, lowPassCutOffSlider}, controls);
}

void CustomDelayViewController::dryWetChanged(UIControl&) {
    dryWetSlider->thumbTextLabel().setText(EffectEditorPanel::percentText(dryWetSlider->value()));
    applyDelay();
    updateState();
}

void CustomDelayViewController::onOffSwitched(UIControl&) {
    const bool active = audioEngine->delayMode == DelayMode::custom;
    if (onOffSwitch->isOn() && !active) {
        applyDelay();
    } else if (!onOffSwitch->isOn() && active) {
        deactivateDelay();
    }
    updateState();
}

void CustomDelayViewController::backgroundTapped() {
    closeEditor();
}

void CustomDelayViewController::applyDelay() {
    audioEngine->startDelay(dryWetSlider->value(), lowPassCutOffSlider->currentValue(),
                            feedbackSlider->currentValue(), delayTimeSlider->currentValue());
}

void CustomDelayViewController::deactivateDelay() {
    Foundation::NSLog("Deactivating delay");
    audioEngine->delayMode = DelayMode::none;
    if (audioEngine->delay)
        audioEngine->delay->bypass();
    audioEngine->notifySubscribers(OVAudioEngineEvent::reverbDelayChanged);
}

void CustomDelayViewController::updateState() {
    const bool active = audioEngine->delayMode == DelayMode::custom;
    onOffSwitch->setOn(active);
    inactiveOverlayView->setHidden(active);
}

} // namespace VelmoraPro
