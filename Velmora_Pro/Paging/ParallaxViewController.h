#pragma once

#include "MasteringFrontEnd/PresetPages/CustomEditorOwner.h"
#include "MasteringFrontEnd/PresetPages/PagingParallax.h"
#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Events/UIGestureRecognizer.h"
#include "UIKit/Lists/UIScrollView.h"

#include <memory>

namespace UIKit {
class UILongPressGestureRecognizer;
}

namespace VelmoraPro {

// The base of a screen that pages horizontally through one card per preset, with a background
// that follows the pages at a slower rate. The current page is always read from the paging scroll
// view's offset; a layout pass (a new window size) keeps the same card in view. The hooks through which the
// cards and the equaliser editor report to the screen only log here; the screen overrides them.
class ParallaxViewController : public UIKit::UIViewController,
                               public UIKit::UIScrollViewDelegate,
                               public UIKit::UIGestureRecognizerDelegate,
                               public OVBasePackage::CustomEditorOwner {
public:
    using UIKit::UIViewController::UIViewController;

    // Outlets, both required: the paging scroll view (one page per card, each as wide as the
    // scroll view) and the background behind it, moved only by the parallax rule.
    std::shared_ptr<UIKit::UIScrollView> mainScrollView;
    std::shared_ptr<UIKit::UIScrollView> bgScrollView;

    void viewDidLoad() override;
    void updateViewConstraints() override;
    // A subclass that overrides these runs the base's too: when a layout pass changes the pages'
    // width, the page in view before it is brought back after it.
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    void scrollViewDidScroll(UIKit::UIScrollView& scrollView) override;
    // The screen is about to turn, over `duration` seconds: the pages fade out and come back on
    // the same card once the turn is over. A window that goes from landscape to portrait or back
    // turns in `rotationDuration`.
    virtual void willRotate(double duration);
    static constexpr double rotationDuration = OVBasePackage::PagingParallax::rotationDuration;
    // The opacity of pages that take no touches (no file to work on, or a comparison held down).
    static constexpr UIKit::CGFloat dimmedPagesAlpha = OVBasePackage::PagingParallax::dimmedPagesAlpha;
    void viewWillTransition(UIKit::CGSize size) override;
    bool becomeFirstResponder() override;
    bool shouldBeRequiredToFailBy(UIKit::UIGestureRecognizer& recognizer,
                                  UIKit::UIGestureRecognizer& other) override;

    // Hooks.
    virtual void longPressed(UIKit::UILongPressGestureRecognizer& sender);
    void customQChanged(float Q, int eqIndex) override;
    void customFrequencyChanged(float frequency, int eqIndex) override;
    void customGainChanged(float gain, int eqIndex) override;
    void customEnabledChanged(bool enabled, int eqIndex) override;
    virtual void presetChanged(int preset);
    void customEQReset() override;

    // Asks for a typed frequency of band `sliderIndex` between `min` and `max` Hz and hands an
    // accepted value to the editor `v`; a value out of range is refused with the range, and the
    // prompt comes back as it was first opened.
    void showFrequencyInput(float frequency, float min, float max, int sliderIndex,
                            const std::shared_ptr<OVBasePackage::OVCustomEffectView>& v) override;
    // Refits every preset card's picture to its image.
    void updateContentViews();

    // The page in view: the offset over the page width, rounded; 0 while the pages have no width.
    long currentPage() const;

private:
    // The background rests at its margin while there is nothing to page through, and every new
    // page width, the first included, brings back the page in view before it.
    OVBasePackage::PagingParallax paging_{OVBasePackage::PagingParallax::BackgroundWithoutTravel::atMargin,
                                          OVBasePackage::PagingParallax::PageRestore::onEveryNewWidth};
};

} // namespace VelmoraPro
