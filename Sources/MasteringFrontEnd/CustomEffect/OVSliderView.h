#pragma once

#include "MasteringFrontEnd/PinnedBaseView.h"
#include "MasteringFrontEnd/Sliders/OVVerticalSlider.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Events/UIGestureRecognizer.h"
#include "UIKit/Events/UITapGestureRecognizer.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"

#include <functional>

namespace OVBasePackage {

struct OVSliderViewNib;

// The strip's outlets, filled by its nib.
struct OVSliderViewOutlets {
    OVVerticalSlider* slider = nullptr;
    UIKit::UILabel* qLabel = nullptr;
    UIKit::UIButton* button = nullptr;
    UIKit::UIImageView* onOffImage = nullptr;
    UIKit::UILabel* gainLevelLabel = nullptr;
    std::shared_ptr<UIKit::UITapGestureRecognizer> tapGesture;
    std::shared_ptr<UIKit::UITapGestureRecognizer> doubleTapGesture;
};

// One band strip of the six-band editor: a vertical gain slider with its read-out, a frequency
// button, a Q read-out and an on/off switch. The strip keeps the values it shows and tells its
// editor of every user action through four handlers; it comes only from the editor's nib.
class OVSliderView : public PinnedBaseView,
                     public OVSliderViewOutlets,
                     public UIKit::UIGestureRecognizerDelegate {
public:
    // Made only by the editor's nib, through PinnedBaseView::create.
    OVSliderView();

    const Foundation::Bundle& xibBundle() const override;

    std::function<void(float gain)> sliderChanged = [](float) {};
    std::function<void(bool enabled)> enabledChanged = [](bool) {};
    std::function<void()> buttonDoubleTapped = [] {};
    std::function<void()> buttonTapped = [] {};

    // Swallows the one button tap that follows a repeated tap.
    bool ignoreTap = false;
    bool isEnabled = false;
    float minFrequency = 0;
    float maxFrequency = 0;
    float frequency = 0;
    float q = 0.8f;

    // Nib actions. The frequency button's tap and the strip's single tap send buttonTappedAction,
    // the button's second touch of a quick pair sends repeatTappedAction, the strip's double tap
    // doubleTappedAction, the gain slider sliderChangedAction and the switch onOffTappedAction.
    void buttonTappedAction();
    void repeatTappedAction();
    void doubleTappedAction();
    void sliderChangedAction();
    void onOffTappedAction();

    // Shows `isEnabled` on the switch.
    void updateOnOffImage();

    // A single tap on the strip waits until its double tap has failed.
    bool shouldRequireFailureOf(UIKit::UIGestureRecognizer& recognizer,
                                UIKit::UIGestureRecognizer& other) override;
    // The strip's taps are the strip's own: touches on its controls belong to the controls.
    bool gestureRecognizerShouldReceiveTouch(UIKit::UIGestureRecognizer& recognizer,
                                             const UIKit::UITouch& touch) override;

private:
    friend struct OVSliderViewNib;

    // After the nib is connected: the frequency button's border.
    void styleButton();
};

} // namespace OVBasePackage
