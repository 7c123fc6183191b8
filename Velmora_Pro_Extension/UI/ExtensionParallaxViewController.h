#pragma once

#include "AudioToolbox/AudioUnit/AUViewController.h"
#include "MasteringFrontEnd/PresetPages/PagingParallax.h"
#include "UIKit/Lists/UIScrollView.h"

#include <memory>

namespace OVBasePackage {
class OVCustomEffectView;
}

namespace VelmoraExtension {

// The base of the plug-in's screen: a horizontally paging scroll view with one page per mastering
// preset, and a background behind it that follows the pages at a slower rate. Both scroll views
// come from the screen's interface; until the pages are installed the paging view holds a 3000 x
// 300 placeholder. The page in view stays in view when the window changes size.
class ExtensionParallaxViewController : public AudioToolbox::AUViewController,
                                        public UIKit::UIScrollViewDelegate {
public:
    using AudioToolbox::AUViewController::AUViewController;

    // Outlets, both required before the view loads.
    std::shared_ptr<UIKit::UIScrollView> mainScrollView;
    std::shared_ptr<UIKit::UIScrollView> bgScrollView;
    // The page read before the last layout pass.
    long currentPageBeforeLayoutUpdate = 0;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    void viewWillTransition(UIKit::CGSize size) override;
    // The parallax step, whichever scroll view moved.
    void scrollViewDidScroll(UIKit::UIScrollView& scrollView) override;
    // The screen turns over `duration` seconds: the pages fade out and come back on the same page.
    // A window that goes from landscape to portrait or back turns in `rotationDuration`.
    virtual void willRotate(double duration);
    static constexpr double rotationDuration = OVBasePackage::PagingParallax::rotationDuration;

    // Asks for a typed frequency of band `sliderIndex` of the editor `v`, accepted within [min,
    // max] Hz; one out of range is refused with the range, and the prompt comes back showing
    // `frequency`.
    virtual void showFrequencyInput(float frequency, float min, float max, int sliderIndex,
                                    const std::shared_ptr<OVBasePackage::OVCustomEffectView>& v);
    // Refits every preset card's picture to its image; other pages are left alone.
    virtual void updateContentViews();

    // The page in view: the offset over the page width, rounded halves away from zero; 0 while
    // the pages have no width.
    long roundedPage() const;

private:
    // The background stays where it was while there is nothing to page through, and the screen's
    // first offset stands: only a host window that resizes laid-out pages brings back the page
    // in view before it.
    OVBasePackage::PagingParallax paging_{OVBasePackage::PagingParallax::BackgroundWithoutTravel::whereItWas,
                                          OVBasePackage::PagingParallax::PageRestore::onResizeOfLaidOutPages};
};

} // namespace VelmoraExtension
