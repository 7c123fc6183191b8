#pragma once

#include "Velmora_Pro/Effects/DelayReverbBaseViewController.h"

#include <memory>

namespace VelmoraPro {

// The custom reverb editor: five labelled sliders of the two-decay reverb (shortest and longest
// delay, decay at 0 Hz and at Nyquist, reflections), with the dry/wet slider and the on/off switch
// of its base. Any move applies all six values.
class CustomReverbViewController : public DelayReverbBaseViewController {
public:
    explicit CustomReverbViewController(std::shared_ptr<VLAudioEngine> audioEngine = nullptr);

    // Outlets.
    std::shared_ptr<ReverbSliderView> minDelayTimeSlider;
    std::shared_ptr<ReverbSliderView> maxDelayTimeSlider;
    std::shared_ptr<ReverbSliderView> decayTimeAt0HzSlider;
    std::shared_ptr<ReverbSliderView> decaytimeAtNyquistSlider;
    std::shared_ptr<ReverbSliderView> randomizeReflectionsSlider;

    void loadView() override;
    void viewDidLoad() override;

protected:
    bool effectIsOn() const override;
    double effectDryWetMix() const override;
    void applyEffect() override;
    void switchEffectOff() override;
};

} // namespace VelmoraPro
