#pragma once

#include "MasteringFrontEnd/CustomEffect/OVSliderView.h"
#include "MasteringFrontEnd/PinnedBaseView.h"
#include "MasteringFrontEnd/Sliders/OVScrollViewSlider.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Events/UIGestureRecognizer.h"
#include "UIKit/Views/NSLayoutConstraint.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"

#include <functional>
#include <vector>

namespace OVBasePackage {

struct OVCustomEffectViewNib;

// The editor's outlets, filled by its nib.
struct OVCustomEffectViewOutlets {
    UIKit::UILabel* titleLabel = nullptr;
    UIKit::UIView* customEQBackground = nullptr;
    UIKit::ConstraintRef imageHeight;
    UIKit::UIImageView* imageView = nullptr;
    UIKit::UILabel* qLabel = nullptr;
    UIKit::UILabel* frequencyLabel = nullptr;
    OVSliderView* slider1 = nullptr;
    OVSliderView* slider2 = nullptr;
    OVSliderView* slider3 = nullptr;
    OVSliderView* slider4 = nullptr;
    OVSliderView* slider5 = nullptr;
    OVSliderView* slider6 = nullptr;
    UIKit::UIButton* resetButton = nullptr;
    UIKit::UIButton* zoomButton = nullptr;
    UIKit::UIButton* loadButton = nullptr;
    UIKit::UIButton* saveButton = nullptr;
    UIKit::UIView* drawer = nullptr;
    UIKit::UIView* fqBox = nullptr;
    OVScrollViewSlider* frequencySlider = nullptr;
    OVScrollViewSlider* qSlider = nullptr;
    // Active: the drawer is closed, pushed out of sight.
    UIKit::ConstraintRef drawerBottomConstraint;
    // Exactly one is active.
    UIKit::ConstraintRef defaultHeightConstraint;
    UIKit::ConstraintRef zoomedHeightConstraint;
    // Active only while the zoom button is shown.
    UIKit::ConstraintRef zoomLeadingConstraint;
};

// The editing surface of the six-band equaliser: six band strips side by side, a drawer with a
// frequency and a Q slider for the one selected band, and reset, zoom, load and save buttons.
// The editor shows values but holds no audio state: its owner loads bands with set(...) and learns
// of every edit through the handlers, each given the band index 0 to 5. Make one with
// PinnedBaseView::create<OVCustomEffectView>(). Main thread only.
class OVCustomEffectView : public PinnedBaseView,
                           public OVCustomEffectViewOutlets,
                           public UIKit::UIGestureRecognizerDelegate {
public:
    OVCustomEffectView();

    const Foundation::Bundle& xibBundle() const override;

    // A strip's index here is its band index.
    std::vector<OVSliderView*> allSliders;

    std::function<void(float gain, int band)> gainChangedHandler = [](float, int) {};
    std::function<void(bool enabled, int band)> enabledChangedHandler = [](bool, int) {};
    std::function<void(float frequency, int band)> frequencyChangedHandler = [](float, int) {};
    std::function<void(float q, int band)> qChangedHandler = [](float, int) {};
    // Answers the new zoomed state.
    std::function<bool()> zoomHandler = [] { return false; };
    std::function<void()> resetHandler = [] {};
    std::function<void()> closeHandler = [] {};
    std::function<void()> saveHandler = [] {};
    std::function<void()> loadHandler = [] {};
    std::function<void(float frequency, float minFrequency, float maxFrequency, int band)>
        requestFrequencyInputHandler = [](float, float, float, int) {};

    // The selected band, -1 for none; the drawer is open exactly while a band is selected.
    int activatedSlider() const { return activatedSlider_; }
    void setActivatedSlider(int band);

    void showButtons();
    void hideButtons();
    void hideButtonsExceptReset();
    // Applies a zoomed state without asking zoomHandler.
    void updateZoomLabel(bool isZoomed);
    // A typed frequency for a band: shown on its strip and reported through frequencyChangedHandler,
    // limited to the band's range. For the selected band it moves the drawer's slider as a drag would.
    void updateFrequency(float frequency, int forSlider);
    // Loads a strip's values; reports nothing and leaves the drawer alone. Other indices are ignored.
    void set(float frequency, float minF, float maxF, float q, float gain, bool enabled, int forSlider);

    // Nib actions.
    void frequencyLabelTapped();
    void frequencyChanged();
    void qChanged();
    void resetTapped();
    void loadTapped();
    void saveTapped();
    void zoomTapped();

    // The background tap takes only touches on the editor's own surface, not on its strips,
    // drawer or controls.
    bool gestureRecognizerShouldReceiveTouch(UIKit::UIGestureRecognizer& recognizer,
                                             const UIKit::UITouch& touch) override;

    // The drawer's rows one above the other, or side by side from this editor width on.
    static constexpr UIKit::CGFloat sideBySideDrawerWidth = 640;
    struct DrawerArrangements {
        std::vector<UIKit::ConstraintRef> stacked, sideBySide;
    };

protected:
    void layoutSubviews() override;

private:
    friend struct OVCustomEffectViewNib;

    void openDrawer();
    void closeDrawer();
    void setup();
    void viewTapped();
    void animateLayout();
    void applyZoomButtonVisibility();
    int indexOf(const OVSliderView* strip) const;
    // The strip of a band, nothing for an index outside 0 to 5.
    OVSliderView* strip(int band) const;
    void loadDrawer(const OVSliderView& strip);

    // Strip events.
    void stripButtonTapped(OVSliderView* strip);
    void stripDoubleTapped(OVSliderView* strip);
    void stripEnabledChanged(OVSliderView* strip, bool enabled);
    void stripGainChanged(OVSliderView* strip, float gain);

    // The background tap, the one recogniser whose touches this editor filters.
    UIKit::UIGestureRecognizer* backgroundTap_ = nullptr;
    // Holds the drawer open, active exactly while drawerBottomConstraint is not.
    UIKit::ConstraintRef drawerOpenConstraint_;
    DrawerArrangements drawerArrangements_;
    int activatedSlider_ = -1;
};

} // namespace OVBasePackage
