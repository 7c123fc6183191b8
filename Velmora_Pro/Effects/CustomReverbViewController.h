#pragma once

#include "Velmora_Pro/Controls/DelayReverbBaseViewController.h"
#include "Velmora_Pro/Effects/EffectEditorPanel.h"

#include <memory>
#include <optional>

namespace OVBasePackage {
class ThumbTextSlider;
} // namespace OVBasePackage
namespace UIKit {
class UIControl;
class UISwitch;
} // namespace UIKit

namespace VelmoraPro {

class ReverbSliderView;

// The custom reverb editor: five labelled sliders of the two-decay reverb (shortest and longest
// delay, decay at 0 Hz and at Nyquist, reflections), a dry/wet slider and an on/off switch. Any
// move applies all six values and switches the custom reverb on; only the switch turns it off.
// The values and the on/off state live in the engine.
class CustomReverbViewController : public DelayReverbBaseViewController {
public:
    explicit CustomReverbViewController(std::shared_ptr<VLAudioEngine> audioEngine = nullptr);

    // Outlets.
    std::shared_ptr<ReverbSliderView> minDelayTimeSlider;
    std::shared_ptr<ReverbSliderView> maxDelayTimeSlider;
    std::shared_ptr<ReverbSliderView> decayTimeAt0HzSlider;
    std::shared_ptr<ReverbSliderView> decaytimeAtNyquistSlider;
    std::shared_ptr<ReverbSliderView> randomizeReflectionsSlider;
    std::shared_ptr<OVBasePackage::ThumbTextSlider> dryWetSlider;
    std::shared_ptr<UIKit::UISwitch> onOffSwitch;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // Actions.
    void dryWetChanged(UIKit::UIControl& sender);
    void onOffSwitched(UIKit::UIControl& sender);
    void backgroundTapped();

    // Hands the six values to the engine; the two delays go shorter first, whichever slider holds it.
    void applyCustomReverb();
    void deactivateCustomReverb();
    void updateState();

private:
    std::optional<EffectEditorPanel> panel_;
};

} // namespace VelmoraPro
