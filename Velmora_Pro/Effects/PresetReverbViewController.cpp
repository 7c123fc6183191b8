#include "Velmora_Pro/Effects/PresetReverbViewController.h"

#include "Foundation/DispatchQueue.h"
#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"
#include "UIKit/Views/UILabel.h"
#include "Velmora_Pro/Effects/ReverbCell.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"

#include <algorithm>
#include <cctype>

using namespace UIKit;

namespace VelmoraPro {

namespace {

std::string upperCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

} // namespace

PresetReverbViewController::PresetReverbViewController(std::shared_ptr<VLAudioEngine> engine)
    : HorizontalPeekingPagesCollectionViewController(std::move(engine), "Preset Reverb", {560, 330}) {}

void PresetReverbViewController::loadView() {
    HorizontalPeekingPagesCollectionViewController::loadView();
    collectionView = std::make_shared<PeekingStripView>();
    collectionView->showsHorizontalScrollIndicator = false;
    collectionView->registerCell(ReverbCell::reuseIdentifier,
                                 [](const std::string&) { return std::make_shared<ReverbCell>(); });
    collectionView->dataSource = this;
    addControl(collectionView);
}

void PresetReverbViewController::viewDidLoad() {
    HorizontalPeekingPagesCollectionViewController::viewDidLoad();
    dataSource = reverbPresets();
    collectionView->reloadData();
    const std::weak_ptr<UIViewController> weak = shared_from_this();
    scrollFinishedHandler = [weak](int index) {
        Foundation::DispatchQueue::main().async([weak, index] {
            if (auto self = std::dynamic_pointer_cast<PresetReverbViewController>(weak.lock()))
                self->selectPreset(index);
        });
    };
}

void PresetReverbViewController::layoutControls(CGRect area) {
    // The carousel spans the card so that the neighbours peek in at both edges.
    collectionView->setFrame(
        {0, area.minY() + 8, area.size.width, std::max<CGFloat>(0, area.size.height - 16)});
}

void PresetReverbViewController::viewDidAppear(bool animated) {
    // The carousel needs its size before it can scroll to a card.
    view().layoutIfNeeded();
    HorizontalPeekingPagesCollectionViewController::viewDidAppear(animated);
    const int count = int(dataSource.size());
    const std::string identifier = audioEngine->effectSettings().presetReverb.identifier;
    const auto stored =
        std::find_if(dataSource.begin(), dataSource.end(), [&identifier](const ReverbSetting& setting) {
            return setting.identifier == identifier;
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

bool PresetReverbViewController::effectIsOn() const {
    return audioEngine->effectSettings().reverbMode == ReverbMode::preset;
}

double PresetReverbViewController::effectDryWetMix() const {
    return audioEngine->effectSettings().presetReverb.dryWetMix;
}

void PresetReverbViewController::applyEffect() {
    scrollFinishedHandler(currentItemIndex());
}

void PresetReverbViewController::switchEffectOff() {
    audioEngine->stopReverbs();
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
    HorizontalPeekingPagesCollectionViewController::updateState();
    collectionView->setAlpha(effectIsOn() ? 1.0 : 0.5);
}

} // namespace VelmoraPro
