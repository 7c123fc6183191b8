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

// The delay editor: labelled sliders for the echo's time, its feedback share and the cut-off of the
// low-pass in the echo path, a dry/wet slider and an on/off switch. Any move applies all four values
// and switches the delay on; only the switch turns it off. The values and the on/off state live in
// the engine.
class CustomDelayViewController : public DelayReverbBaseViewController {
public:
    explicit CustomDelayViewController(std::shared_ptr<VLAudioEngine> audioEngine = nullptr);

    // Outlets.
    std::shared_ptr<ReverbSliderView> lowPassCutOffSlider;
    std::shared_ptr<ReverbSliderView> feedbackSlider;
    std::shared_ptr<ReverbSliderView> delayTimeSlider;
    std::shared_ptr<OVBasePackage::ThumbTextSlider> dryWetSlider;
    std::shared_ptr<UIKit::UISwitch> onOffSwitch;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // Actions.
    void dryWetChanged(UIKit::UIControl& sender);
    void onOffSwitched(UIKit::UIControl& sender);
    void backgroundTapped();

    void applyDelay();
    void deactivateDelay();
    void updateState();

private:
    std::optional<EffectEditorPanel> panel_;
};

} // namespace VelmoraPro
