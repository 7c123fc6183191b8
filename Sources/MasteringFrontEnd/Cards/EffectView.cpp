/*
 * Keeps the card's current intensity, its thumbnails and its picture's proportions in step. A tap
 * ends in select(), which stores the intensity, redraws the thumbnails and then tells the owner.
 * The outlets come from the nib, so the update methods pass over those that are null.
 */
#include "MasteringFrontEnd/Cards/EffectView.h"

#include "MasteringFrontEnd/Cards/EffectViewNib.h"

#include "UIKit/Application/BundleResources.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"

using namespace UIKit;

namespace OVBasePackage {

EffectView::EffectView() : EffectView(CGRect{}) {}

EffectView::EffectView(const CGRect& frame) : PinnedBaseView(frame) {
    registerEffectCardNib("EffectView", Foundation::Bundle::main().resourcePath().string());
}

void EffectView::updatePresetImages() {
    const std::shared_ptr<UIImageView> thumbnails[] = {preset1Image, preset2Image, preset3Image};
    static const char* const intensities[] = {"Intensity 1: light", "Intensity 2: medium",
                                              "Intensity 3: strong"};
    for (int n = 1; n <= 3; ++n) {
        const auto& thumbnail = thumbnails[n - 1];
        if (!thumbnail)
            continue;
        thumbnail->setImage(imageNamed(n == preset ? "on" : "off", xibBundle()));
        thumbnail->toolTip = std::string(intensities[n - 1]) + (n == preset ? " (selected)" : "");
    }
}

void EffectView::updateImageAspect() {
    if (!imageView || !imageAspect)
        return;
    imageView->setUserInteractionEnabled(true);
    const CGSize size = imageView->image().size();
    // Without a picture of some height there are no proportions to keep.
    if (!(size.height > 0))
        return;
    const CGFloat ratio = size.width / size.height;
    // Holding the old constraint keeps it alive while its replacement copies its items. A
    // constraint's multiplier cannot be changed once made, hence the new one, and the old one is
    // switched off first so that two ratios do not compete. A picture of 480 by 300 gives 1.6.
    const ConstraintRef old = imageAspect;
    old->setActive(false);
    imageAspect = NSLayoutConstraint::make(old->firstItem(), old->firstAttribute(), old->secondItem(),
                                           old->secondAttribute(), ratio, 0);
    // The card's content finds the aspect constraint by this identifier in its layout; without it
    // the picture's height would no longer be fitted.
    imageAspect->identifier = old->identifier;
    imageAspect->setActive(true);
    setNeedsLayout();
    layoutIfNeeded();
}

void EffectView::preset1Tapped(UIGestureRecognizer&) {
    select(1);
}
void EffectView::preset2Tapped(UIGestureRecognizer&) {
    select(2);
}
void EffectView::preset3Tapped(UIGestureRecognizer&) {
    select(3);
}

void EffectView::select(int intensity) {
    // The intensity is stored before the redraw, which reads it, and reported last, so the handler
    // sees a card that is already up to date.
    preset = intensity;
    updatePresetImages();
    presetChangeHandler(intensity);
}

} // namespace OVBasePackage
