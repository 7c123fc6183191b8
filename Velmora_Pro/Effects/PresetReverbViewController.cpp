#include "Velmora_Pro/Effects/PresetReverbViewController.h"

#include "Foundation/DispatchQueue.h"
#include "OVBasePackage/UI/ThumbTextSlider.h"
#include "UIKit/Controls/UISwitch.h"
#include "UIKit/Views/UILabel.h"
#include "Velmora_Pro/Effects/ReverbCell.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"

#include <algorithm>
#include <cctype>

using namespace UIKit;

namespace VelmoraPro {

namespace {

constexpr CGSize cardSize{560, 330};

std::string upperCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

} // namespace

PresetReverbViewController::PresetReverbViewController(std::shared_ptr<VLAudioEngine> engine)
    : HorizontalPeekingPagesCollectionViewController(std::move(engine)) {
    modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
}

void PresetReverbViewController::loadView() {
    UIViewController::loadView();
    panel_.emplace(view(), "Preset Reverb", [this] { backgroundTapped(); });
    onOffSwitch = panel_->onOffSwitch;
    dryWetSlider = panel_->dryWetSlider;
    inactiveOverlayView = panel_->inactiveOverlayView;
    onOffSwitch->addTarget(
        this, [this](UIControl& sender, const UIEvent*) { onOffSwitched(sender); },
        UIControlEventValueChanged);
    dryWetSlider->addTarget(
        this, [this](UIControl& sender, const UIEvent*) { dryWetChanged(sender); },
        UIControlEventValueChanged);

    collectionView = std::make_shared<PeekingStripView>();
    collectionView->showsHorizontalScrollIndicator = false;
    collectionView->registerCell(ReverbCell::reuseIdentifier,
                                 [](const std::string&) { return std::make_shared<ReverbCell>(); });
    collectionView->dataSource = this;
    panel_->addControl(collectionView);
}

void PresetReverbViewController::viewDidLoad() {
    HorizontalPeekingPagesCollectionViewController::viewDidLoad();
    dryWetSlider->thumbTextLabel().setTextColor(UIColor::whiteColor());
    dryWetSlider->setValue(float(audioEngine->presetReverbDryWetMix));
    dryWetSlider->thumbTextLabel().setText(EffectEditorPanel::percentText(dryWetSlider->value()));
    dataSource = reverbPresets();
    collectionView->reloadData();
    const std::weak_ptr<UIViewController> weak = shared_from_this();
    scrollFinishedHandler = [weak](int index) {
        Foundation::DispatchQueue::main().async([weak, index] {
            if (auto self = std::dynamic_pointer_cast<PresetReverbViewController>(weak.lock()))
                self->selectPreset(index);
        });
    };
    updateState();
}

void PresetReverbViewController::viewDidLayoutSubviews() {
    const CGRect controls = panel_->layout(view().bounds(), cardSize);
    // The carousel spans the card so that the neighbours peek in at both edges.
    collectionView->setFrame(
        {0, controls.minY() + 8, controls.size.width, std::max<CGFloat>(0, controls.size.height - 16)});
    HorizontalPeekingPagesCollectionViewController::viewDidLayoutSubviews();
}

void PresetReverbViewController::viewDidAppear(bool animated) {
    // The carousel needs its size before it can scroll to a card.
    view().layoutIfNeeded();
    HorizontalPeekingPagesCollectionViewController::viewDidAppear(animated);
    const int count = int(dataSource.size());
    const auto stored =
        std::find_if(dataSource.begin(), dataSource.end(), [this](const ReverbSetting& setting) {
            return setting.identifier == audioEngine->presetReverbIdentifier;
        });
    const int row = count + (stored == dataSource.end() ? 0 : int(stored - dataSource.begin()));
    collectionView->reloadData();
    scrollToItem(row, false);
}

int PresetReverbViewController::numberOfItems(UICollectionView&, int) {
    return copies * int(dataSource.size());
}

std::shared_ptr<UICollectionViewCell> PresetReverbViewController::cellForItem(UICollectionView& view,
                                                                              NSIndexPath indexPath) {
    auto cell = view.dequeueReusableCell(ReverbCell::reuseIdentifier, indexPath);
    if (dataSource.empty())
        return cell;
    const ReverbSetting& preset = dataSource[size_t(indexPath.row) % dataSource.size()];
    if (preset.reverbType == ReverbType::custom)
        return cell;
    if (auto reverbCell = std::dynamic_pointer_cast<ReverbCell>(cell); reverbCell && reverbCell->nameLabel)
        reverbCell->nameLabel->setText(upperCased(preset.name));
    return cell;
}

void PresetReverbViewController::onOffSwitched(UIControl&) {
    const bool active = audioEngine->reverbMode == ReverbMode::preset;
    if (onOffSwitch->isOn() && !active) {
        scrollFinishedHandler(currentItemIndex());
    } else if (!onOffSwitch->isOn() && active) {
        audioEngine->stopReverbs();
    }
    updateState();
}

void PresetReverbViewController::dryWetChanged(UIControl&) {
    dryWetSlider->thumbTextLabel().setText(EffectEditorPanel::percentText(dryWetSlider->value()));
    scrollFinishedHandler(currentItemIndex());
    updateState();
}

void PresetReverbViewController::backgroundTapped() {
    closeEditor();
}

void PresetReverbViewController::selectPreset(int index) {
    const int count = int(dataSource.size());
    if (count == 0 || index < 0)
        return;
    const int preset = index % count;
    if (index < count || index >= 2 * count)
        scrollToItem(count + preset, false);
    audioEngine->activatePresetReverb(dataSource[size_t(preset)], dryWetSlider->value());
    updateState();
}

void PresetReverbViewController::updateState() {
    const bool active = audioEngine->reverbMode == ReverbMode::preset;
    onOffSwitch->setOn(active);
    inactiveOverlayView->setHidden(active);
    collectionView->setAlpha(active ? 1.0 : 0.5);
}

} // namespace VelmoraPro
