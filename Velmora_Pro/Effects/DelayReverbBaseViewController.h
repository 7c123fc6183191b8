#pragma once

#include "UIKit/Controllers/UIViewController.h"
#include "Velmora_Pro/Effects/EffectEditorPanel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace OVBasePackage {
class ThumbTextSlider;
} // namespace OVBasePackage
namespace UIKit {
class UIControl;
class UISwitch;
} // namespace UIKit

namespace VelmoraPro {

class ReverbSliderView;
class VLAudioEngine;

// The base of the delay and reverb editor screens: the editor's panel (its title, on/off switch,
// dry/wet slider and inactive overlay) and what they do. Moving the dry/wet slider or one of the
// editor's own controls applies the editor's values and so switches its effect on; only the
// switch turns it off. The effect's values and its on/off state live in the engine.
//
// The presenting main screen sets the engine and the close handler; the editor calls the close
// handler when the background is tapped or the escape key pressed, and then dismisses itself.
class DelayReverbBaseViewController : public UIKit::UIViewController {
public:
    // `title` heads the panel, whose card is at most `cardSize`.
    DelayReverbBaseViewController(std::shared_ptr<VLAudioEngine> audioEngine, std::string title,
                                  UIKit::CGSize cardSize);

    // The engine whose effects the editor changes; the presenting screen sets it before the view loads.
    std::shared_ptr<VLAudioEngine> audioEngine;
    std::function<void()> closeHandler = [] {};

    // Outlets of the panel, set when the view loads.
    std::shared_ptr<UIKit::UISwitch> onOffSwitch;
    std::shared_ptr<OVBasePackage::ThumbTextSlider> dryWetSlider;
    // The panel shown over the controls while the editor's effect is switched off.
    std::shared_ptr<UIKit::UIView> inactiveOverlayView;

    // Builds the panel; an editor adds its own controls after.
    void loadView() override;
    // Shows the effect's mix and whether it is on.
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool accessibilityPerformEscape() override;

    // Actions.
    void onOffSwitched(UIKit::UIControl& sender);
    void dryWetChanged(UIKit::UIControl& sender);
    void backgroundTapped();

    // Shows whether the effect is on: the switch, and the overlay hidden while it is.
    virtual void updateState();

protected:
    // The editor's effect as the engine has it.
    virtual bool effectIsOn() const = 0;
    virtual double effectDryWetMix() const = 0;
    // Hands the editor's values to the engine, which switches the effect on.
    virtual void applyEffect() = 0;
    virtual void switchEffectOff() = 0;

    // Adds one of the editor's own controls to the card, under the overlay.
    void addControl(std::shared_ptr<UIKit::UIView> control) const;
    // Adds a labelled slider in the next column of the card; moving it applies the effect.
    std::shared_ptr<ReverbSliderView> addSlider();
    // Places the editor's own controls in `area` of the card: the sliders side by side.
    virtual void layoutControls(UIKit::CGRect area);

    // Calls the close handler, then dismisses the editor.
    void closeEditor();

private:
    std::string title_;
    UIKit::CGSize cardSize_;
    std::optional<EffectEditorPanel> panel_;
    std::vector<std::shared_ptr<UIKit::UIView>> sliders_;
};

} // namespace VelmoraPro
