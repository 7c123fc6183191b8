#pragma once

#include "Velmora_Pro/Effects/HorizontalPeekingPagesCollectionViewController.h"
#include "Velmora_Pro/Effects/ReverbPresets.h"

#include <memory>
#include <vector>

namespace VelmoraPro {

// The preset reverb editor: a carousel of the reverb presets, shown three times over so that it
// runs on past either end, with the dry/wet slider and the on/off switch of its base. A card that
// comes to rest (and a move of the dry/wet slider) applies the card in the middle.
class PresetReverbViewController : public HorizontalPeekingPagesCollectionViewController,
                                   public UIKit::UICollectionViewDataSource {
public:
    // How many times the carousel shows the list; it rests in the middle copy.
    static constexpr int copies = 3;

    explicit PresetReverbViewController(std::shared_ptr<VLAudioEngine> audioEngine = nullptr);

    std::vector<ReverbSetting> dataSource;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    int numberOfItems(UIKit::UICollectionView&, int section) override;
    std::shared_ptr<UIKit::UICollectionViewCell> cellForItem(UIKit::UICollectionView& collectionView,
                                                             UIKit::NSIndexPath indexPath) override;

    // Applies the preset on card `index`; a card of the first or last copy is first swapped, without
    // animation, for the same preset in the middle copy. Nothing with an empty list.
    void selectPreset(int index);
    // Also dims the carousel while the preset reverb is off.
    void updateState() override;

protected:
    bool effectIsOn() const override;
    double effectDryWetMix() const override;
    void applyEffect() override;
    void switchEffectOff() override;
    void layoutControls(UIKit::CGRect area) override;
};

} // namespace VelmoraPro
