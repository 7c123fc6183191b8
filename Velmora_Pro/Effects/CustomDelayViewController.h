#pragma once

#include "Velmora_Pro/Effects/DelayReverbBaseViewController.h"

#include <memory>

namespace VelmoraPro {

// The delay editor: labelled sliders for the echo's time, its feedback share and the cut-off of the
// low-pass in the echo path, with the dry/wet slider and the on/off switch of its base. Any move
// applies all four values.
class CustomDelayViewController : public DelayReverbBaseViewController {
public:
    explicit CustomDelayViewController(std::shared_ptr<VLAudioEngine> audioEngine = nullptr);

    // Outlets.
    std::shared_ptr<ReverbSliderView> lowPassCutOffSlider;
    std::shared_ptr<ReverbSliderView> feedbackSlider;
    std::shared_ptr<ReverbSliderView> delayTimeSlider;

    void loadView() override;
    void viewDidLoad() override;

protected:
    bool effectIsOn() const override;
    double effectDryWetMix() const override;
    void applyEffect() override;
    void switchEffectOff() override;
};

} // namespace VelmoraPro
