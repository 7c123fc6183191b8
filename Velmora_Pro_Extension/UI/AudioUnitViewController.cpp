/*
 * Keeps the screen in step with the host's parameters through one observer at a time. Binding
 * needs both a loaded view and parameters, so it is tried when either arrives. Parameter changes
 * and layout passes alike queue a full refresh on the main queue. The refresh scrolls to the
 * stored page first and activates the page in front last, since that step reads the scroll
 * position.
 */
#include "Velmora_Pro_Extension/UI/AudioUnitViewController.h"

#include "Velmora_Pro_Extension/UI/ThumbTextSlider.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "MasteringFrontEnd/Cards/EffectView.h"
#include "MasteringFrontEnd/CustomEffect/OVCustomEffectView.h"
#include "MasteringFrontEnd/PresetPages/CustomBandEditing.h"
#include "MasteringModel/Parameters/MasteringParameters.h"

#include <cmath>

using namespace UIKit;
using Foundation::NSLog;

namespace VelmoraExtension {

AudioUnitViewController::~AudioUnitViewController() {
    stopFollowing();
}

void AudioUnitViewController::viewDidLoad() {
    ExtensionMainViewController::viewDidLoad();
    validateUISize();
    if (parameters())
        bindViewToAudioUnit();
}

void AudioUnitViewController::viewDidLayoutSubviews() {
    ExtensionMainViewController::viewDidLayoutSubviews();
    scheduleRefresh();
}

void AudioUnitViewController::parametersDidChange() {
    // New parameters are followed in place of the old ones.
    stopFollowing();
    // Before the view is loaded there are no controls to refresh; viewDidLoad does the binding
    // then.
    if (isViewLoaded())
        bindViewToAudioUnit();
}

void AudioUnitViewController::stopFollowing() {
    if (observed_)
        observed_->removeObserver(observerToken_);
    // The token counts only with this mirror; with the pointer null a second call does nothing.
    observed_ = nullptr;
}

void AudioUnitViewController::bindViewToAudioUnit() {
    NSLog("Connecting UI to AudioUnit");
    // Following the same mirror twice would overwrite the token and leave the first observer with
    // no way to remove it.
    if (!parameters() || observed_ == parameters())
        return;
    stopFollowing();
    observed_ = parameters();
    // The screen holds the mirror and the mirror holds the callback, so a strong pointer here
    // would keep both alive.
    std::weak_ptr<AudioUnitViewController> weakSelf =
        std::static_pointer_cast<AudioUnitViewController>(shared_from_this());
    observerToken_ =
        observed_->addObserver([weakSelf](AudioToolbox::AUParameterAddress, AudioToolbox::AUValue) {
            if (auto self = weakSelf.lock())
                self->scheduleRefresh();
        });
    scheduleRefresh();
}

// Queued rather than run at once, because a refresh can itself write a parameter through
// activateFrontFilter. Calls are not merged: three changes queue three refreshes.
void AudioUnitViewController::scheduleRefresh() {
    std::weak_ptr<AudioUnitViewController> weakSelf =
        std::static_pointer_cast<AudioUnitViewController>(shared_from_this());
    Foundation::DispatchQueue::main().async([weakSelf] {
        if (auto self = weakSelf.lock())
            self->refreshFromParameters();
    });
}

void AudioUnitViewController::refreshFromParameters() {
    NSLog("Update UI triggered");
    validateUISize();
    // A host's value is kept within the parameter's range before it gets here; one past the pages
    // shows the last, as the sound plays the last preset for it.
    const long page = pageForSelectedFilter(parameterValue(AUv3FilterParam::selectedFilter));
    NSLog("Update UI, last selected: " + std::to_string(page));
    // Page 2 at a width of 400 gives offset 800. Without animation the offset is in place when
    // activateFrontFilter reads it below.
    mainScrollView->setContentOffset({mainScrollView->bounds().size.width * CGFloat(page), 0}, false);
    const int intensity = intensityForSelectedPreset(parameterValue(AUv3FilterParam::selectedPreset));
    const auto& pages = mainScrollView->subviews();
    if (page < long(pages.size())) {
        if (auto card = std::dynamic_pointer_cast<OVBasePackage::EffectView>(pages[size_t(page)])) {
            Foundation::DispatchQueue::main().async([card, intensity] {
                card->preset = intensity;
                card->updatePresetImages();
            });
        }
    }
    // While bypass is held the slider has to stay at 100 %; bypassReleased puts the gain back.
    if (!bypassHeld())
        showGain(parameterValue(AUv3FilterParam::gain));
    for (const auto& preset : filterSets())
        syncCustomFilter(*preset);
    activateFrontFilter(false);
}

void AudioUnitViewController::syncCustomFilter(MasteringModel::Filter& preset) {
    if (preset.identifier != "custom")
        return;
    // `k` numbers the host's band parameters, and the slot table gives the matching position in
    // the preset.
    for (int k = 0; k < int(MasteringModel::kEditableBandSlots.size()); ++k) {
        auto& band = preset.band(MasteringModel::kEditableBandSlots[size_t(k)]);
        if (!band)
            continue;
        band->gain = parameterValue(customGain(k));
        band->q = parameterValue(customQ(k));
        band->frequency = parameterValue(customFrequency(k));
        band->enabled = parameterValue(customEnabled(k)) > 0;
    }
    for (const auto& page : mainScrollView->subviews()) {
        auto* editor = dynamic_cast<OVBasePackage::OVCustomEffectView*>(page.get());
        if (editor)
            OVBasePackage::loadEditor(*editor, preset);
    }
}

} // namespace VelmoraExtension
