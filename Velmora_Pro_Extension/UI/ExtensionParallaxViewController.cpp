/*
 * Passes the screen's layout, scroll and rotation events on to PagingParallax, which does the
 * paging and background work. Each layout pass is bracketed by willLayout and didLayout on the
 * same paging_ object, so the page read before a resize is known after it.
 */
#include "Velmora_Pro_Extension/UI/ExtensionParallaxViewController.h"

#include "Foundation/Log.h"
#include "MasteringFrontEnd/CustomEffect/FrequencyPrompt.h"

using namespace UIKit;
using Foundation::NSLog;
using OVBasePackage::PagingParallax;

namespace VelmoraExtension {

void ExtensionParallaxViewController::viewDidLoad() {
    AUViewController::viewDidLoad();
    // Both this and the layout methods dereference the scroll views without a test, so a derived
    // class must create them before calling the base.
    PagingParallax::preparePages(*mainScrollView, *this);
}

long ExtensionParallaxViewController::roundedPage() const {
    return PagingParallax::roundedPage(*mainScrollView);
}

void ExtensionParallaxViewController::viewWillLayoutSubviews() {
    AUViewController::viewWillLayoutSubviews();
    // Has to be read before any frame changes: an offset of 800 is page 2 at width 400 but page 1
    // at width 800.
    currentPageBeforeLayoutUpdate = paging_.willLayout(*mainScrollView);
    NSLog("View will layout subviews " + std::to_string(currentPageBeforeLayoutUpdate));
}

void ExtensionParallaxViewController::viewDidLayoutSubviews() {
    AUViewController::viewDidLayoutSubviews();
    NSLog("View did layout subviews " + std::to_string(currentPageBeforeLayoutUpdate));
    paging_.didLayout(*mainScrollView, *bgScrollView, view());
}

void ExtensionParallaxViewController::scrollViewDidScroll(UIScrollView&) {
    paging_.updateParallax(*mainScrollView, *bgScrollView, view());
}

void ExtensionParallaxViewController::viewWillTransition(CGSize size) {
    AUViewController::viewWillTransition(size);
    // The view's bounds still hold the old size here, which is what the new one is compared with.
    if (PagingParallax::turns(view().bounds().size, size))
        willRotate(rotationDuration);
}

void ExtensionParallaxViewController::willRotate(double duration) {
    PagingParallax::turn(shared_from_this(), mainScrollView, duration,
                         [] { NSLog("Update after rotation"); });
}

void ExtensionParallaxViewController::showFrequencyInput(
    float frequency, float min, float max, int sliderIndex,
    const std::shared_ptr<OVBasePackage::OVCustomEffectView>& v) {
    OVBasePackage::presentFrequencyPrompt(shared_from_this(), frequency, min, max,
                                          OVBasePackage::updatingFrequency(v, sliderIndex));
}

void ExtensionParallaxViewController::updateContentViews() {
    PagingParallax::refitCards(*mainScrollView);
}

} // namespace VelmoraExtension
