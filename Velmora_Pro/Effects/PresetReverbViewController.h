#pragma once

#include "Velmora_Pro/Effects/EffectEditorPanel.h"
#include "Velmora_Pro/Effects/HorizontalPeekingPagesCollectionViewController.h"
#include "Velmora_Pro/Effects/ReverbPresets.h"

#include <memory>
#include <optional>
#include <vector>

namespace OVBasePackage {
class ThumbTextSlider;
} // namespace OVBasePackage
namespace UIKit {
class UIControl;
class UISwitch;
} // namespace UIKit

namespace VelmoraPro {

// The preset reverb editor: a carousel of the reverb presets, shown three times over so that it
// runs on past either end, a dry/wet slider and an on/off switch. A card that comes to rest (and a
// move of the dry/wet slider) applies the card in the middle and switches the preset reverb on;
// only the switch turns it off. The on/off state, the preset and the mix live in the engine.
class PresetReverbViewController : public HorizontalPeekingPagesCollectionViewController,
                                   public UIKit::UICollectionViewDataSource {
public:
    // How many times the carousel shows the list; it rests in the middle copy.
    static constexpr int copies = 3;

    explicit PresetReverbViewController(std::shared_ptr<VLAudioEngine> audioEngine = nullptr);

    // Outlets.
    std::shared_ptr<UIKit::UISwitch> onOffSwitch;
    std::shared_ptr<OVBasePackage::ThumbTextSlider> dryWetSlider;

    std::vector<ReverbSetting> dataSource;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

    int numberOfItems(UIKit::UICollectionView&, int section) override;
    std::shared_ptr<UIKit::UICollectionViewCell> cellForItem(UIKit::UICollectionView& collectionView,
                                                             UIKit::NSIndexPath indexPath) override;

    // Actions.
    void onOffSwitched(UIKit::UIControl& sender);
    void dryWetChanged(UIKit::UIControl& sender);
    void backgroundTapped();

    // Applies the preset on card `index`; a card of the first or last copy is first swapped, without
    // animation, for the same preset in the middle copy. Nothing with an empty list.
    void selectPreset(int index);
    void updateState();

private:
    std::optional<EffectEditorPanel> panel_;
};

} // namespace VelmoraPro
