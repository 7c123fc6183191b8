#include "Velmora_Pro_Extension/UI/ExtensionParallaxViewController.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "OVBasePackage/UI/Cards/EffectView.h"
#include "OVBasePackage/UI/CustomEffect/FrequencyPrompt.h"
#include "OVBasePackage/UI/CustomEffect/OVCustomEffectView.h"

#include <cmath>

using namespace UIKit;
using Foundation::NSLog;

namespace VelmoraExtension {

void ExtensionParallaxViewController::viewDidLoad() {
    AUViewController::viewDidLoad();
    auto placeholder = std::make_shared<UIView>(CGRect{0, 0, 3000, 300});
    mainScrollView->addSubview(placeholder);
    mainScrollView->setContentSize(placeholder->frame().size);
    mainScrollView->isPagingEnabled = true;
    mainScrollView->showsHorizontalScrollIndicator = false;
    mainScrollView->showsVerticalScrollIndicator = false;
    if (!mainScrollView->delegate)
        mainScrollView->delegate = this;
}

long ExtensionParallaxViewController::roundedPage() const {
    const CGFloat width = mainScrollView->bounds().size.width;
    if (!(width > 0))
        return 0;
    return std::lround(mainScrollView->contentOffset().x / width);
}

void ExtensionParallaxViewController::viewWillLayoutSubviews() {
    AUViewController::viewWillLayoutSubviews();
    currentPageBeforeLayoutUpdate = roundedPage();
    NSLog("View will layout subviews " + std::to_string(currentPageBeforeLayoutUpdate));
}

void ExtensionParallaxViewController::viewDidLayoutSubviews() {
    AUViewController::viewDidLayoutSubviews();
    NSLog("View did layout subviews " + std::to_string(currentPageBeforeLayoutUpdate));
    // A host window that changes size gives the pages a new width: the page read before the pass
    // is brought back, so the same card stays in view. A pass at the same width leaves a drag or
    // a scroll under way alone.
    const CGFloat width = mainScrollView->bounds().size.width;
    if (width != laidOutWidth_) {
        if (laidOutWidth_ > 0)
            mainScrollView->setContentOffset({width * static_cast<CGFloat>(currentPageBeforeLayoutUpdate), 0},
                                             false);
        laidOutWidth_ = width;
    }
    updateParallax();
}

void ExtensionParallaxViewController::updateParallax() {
    const CGFloat offset = mainScrollView->contentOffset().x;
    const CGFloat content = mainScrollView->contentSize().width;
    const CGFloat frame = mainScrollView->frame().size.width;
    // Nothing to scroll: the background stays where it is.
    if (!(content > frame))
        return;
    const CGFloat margin = 0.2 * view().frame().size.width;
    const CGFloat backgroundTravel =
        bgScrollView->contentSize().width - bgScrollView->frame().size.width - 2 * margin;
    bgScrollView->setContentOffset({margin + offset / (content - frame) * backgroundTravel, 0}, false);
}

void ExtensionParallaxViewController::scrollViewDidScroll(UIScrollView&) {
    updateParallax();
}

void ExtensionParallaxViewController::viewWillTransition(CGSize size) {
    AUViewController::viewWillTransition(size);
    const CGSize current = view().bounds().size;
    const bool portrait = current.height > current.width;
    if (current.width > 0 && portrait != (size.height > size.width))
        willRotate(rotationDuration);
}

void ExtensionParallaxViewController::willRotate(double duration) {
    const long page = roundedPage();
    UIView::animate(duration / 2, [this] { mainScrollView->setAlpha(0); });
    auto self = std::static_pointer_cast<ExtensionParallaxViewController>(shared_from_this());
    // Whole nanoseconds, as the clock counts them.
    const double delay = std::floor(duration * 1e9) / 1e9;
    Foundation::DispatchQueue::main().asyncAfter(delay, [self, page, duration] {
        NSLog("Update after rotation");
        auto& pages = *self->mainScrollView;
        pages.setContentOffset({pages.bounds().size.width * static_cast<CGFloat>(page), 0}, false);
        UIView::animate(duration / 2, [&pages] { pages.setAlpha(1); });
    });
}

void ExtensionParallaxViewController::showFrequencyInput(
    float frequency, float min, float max, int sliderIndex,
    const std::shared_ptr<OVBasePackage::OVCustomEffectView>& v) {
    OVBasePackage::presentFrequencyPrompt(shared_from_this(), frequency, min, max,
                                          OVBasePackage::updatingFrequency(v, sliderIndex));
}

void ExtensionParallaxViewController::updateContentViews() {
    for (const auto& page : mainScrollView->subviews()) {
        if (auto* card = dynamic_cast<OVBasePackage::EffectView*>(page.get()))
            card->updateImageAspect();
    }
}

} // namespace VelmoraExtension
