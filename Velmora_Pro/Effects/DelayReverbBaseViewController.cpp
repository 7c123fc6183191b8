#include "Velmora_Pro/Effects/DelayReverbBaseViewController.h"

#include "MasteringFrontEnd/PinnedBaseView.h"
#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"
#include "UIKit/Controls/UISwitch.h"
#include "UIKit/Views/UILabel.h"
#include "Velmora_Pro/Effects/ReverbSliderView.h"

using namespace UIKit;
using namespace OVBasePackage;

namespace VelmoraPro {

DelayReverbBaseViewController::DelayReverbBaseViewController(std::shared_ptr<VLAudioEngine> audioEngine,
                                                             std::string title, CGSize cardSize)
    : audioEngine(std::move(audioEngine)), title_(std::move(title)), cardSize_(cardSize) {
    modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
}

void DelayReverbBaseViewController::loadView() {
    UIViewController::loadView();
    panel_.emplace(view(), title_, [this] { backgroundTapped(); });
    onOffSwitch = panel_->onOffSwitch;
    dryWetSlider = panel_->dryWetSlider;
    inactiveOverlayView = panel_->inactiveOverlayView;
    onOffSwitch->addTarget(
        this, [this](UIControl& sender, const UIEvent*) { onOffSwitched(sender); },
        UIControlEventValueChanged);
    dryWetSlider->addTarget(
        this, [this](UIControl& sender, const UIEvent*) { dryWetChanged(sender); },
        UIControlEventValueChanged);
}

void DelayReverbBaseViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    inactiveOverlayView->layer().setBorderWidth(1);
    inactiveOverlayView->layer().setBorderColor(UIColor::systemGrayColor());
    inactiveOverlayView->layer().setCornerRadius(5);
    inactiveOverlayView->setClipsToBounds(true);
    dryWetSlider->thumbTextLabel().setTextColor(UIColor::whiteColor());
    dryWetSlider->setValue(float(effectDryWetMix()));
    dryWetSlider->thumbTextLabel().setText(EffectEditorPanel::percentText(dryWetSlider->value()));
    updateState();
}

void DelayReverbBaseViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    layoutControls(panel_->layout(view().bounds(), cardSize_));
}

void DelayReverbBaseViewController::layoutControls(CGRect area) {
    EffectEditorPanel::layoutColumns(sliders_, area);
}

bool DelayReverbBaseViewController::accessibilityPerformEscape() {
    closeEditor();
    return true;
}

void DelayReverbBaseViewController::onOffSwitched(UIControl&) {
    const bool active = effectIsOn();
    if (onOffSwitch->isOn() && !active) {
        applyEffect();
    } else if (!onOffSwitch->isOn() && active) {
        switchEffectOff();
    }
    updateState();
}

void DelayReverbBaseViewController::dryWetChanged(UIControl&) {
    dryWetSlider->thumbTextLabel().setText(EffectEditorPanel::percentText(dryWetSlider->value()));
    applyEffect();
    updateState();
}

void DelayReverbBaseViewController::backgroundTapped() {
    closeEditor();
}

void DelayReverbBaseViewController::updateState() {
    const bool active = effectIsOn();
    onOffSwitch->setOn(active);
    inactiveOverlayView->setHidden(active);
}

void DelayReverbBaseViewController::addControl(std::shared_ptr<UIView> control) const {
    panel_->addControl(std::move(control));
}

std::shared_ptr<ReverbSliderView> DelayReverbBaseViewController::addSlider() {
    auto slider = PinnedBaseView::create<ReverbSliderView>();
    slider->sliderChanged = [this](double) {
        applyEffect();
        updateState();
    };
    addControl(slider);
    sliders_.push_back(slider);
    return slider;
}

void DelayReverbBaseViewController::closeEditor() {
    closeHandler();
    dismiss(true);
}

} // namespace VelmoraPro
