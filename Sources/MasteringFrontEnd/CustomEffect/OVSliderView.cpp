/*
 * Keeps one band strip's state in step with its controls and passes user actions on through
 * handlers. Construction registers the nib; once that nib is connected, its targets call the
 * action methods here, which update the read-out or the switch before they call the editor's
 * handler. The two gesture delegate methods keep the strip's own taps apart from each other and
 * from its controls.
 */
#include "MasteringFrontEnd/CustomEffect/OVSliderView.h"

#include "MasteringFrontEnd/CustomEffect/CustomEffectImages.h"
#include "MasteringFrontEnd/CustomEffect/OVSliderViewNib.h"

#include "UIKit/Application/BundleResources.h"

#include "Foundation/Log.h"

using namespace UIKit;

namespace OVBasePackage {

OVSliderView::OVSliderView() {
    OVSliderViewNib::registerIn(OVSliderView::xibBundle());
}

const Foundation::Bundle& OVSliderView::xibBundle() const {
    return sharedPackageBundle();
}

void OVSliderView::styleButton() {
    button->layer().setBorderWidth(1);
    button->layer().setCornerRadius(4);
    button->layer().setBorderColor(UIColor::whiteColor());
    button->setClipsToBounds(true);
}

void OVSliderView::buttonTappedAction() {
    // A quick pair on the button gives buttonTapped at the first release, buttonDoubleTapped at
    // the second touch down, and then a second release that must not count as another tap; the
    // flag set by repeatTappedAction absorbs it.
    if (ignoreTap) {
        ignoreTap = false;
        return;
    }
    Foundation::NSLog("Button tapped");
    buttonTapped();
}

void OVSliderView::repeatTappedAction() {
    Foundation::NSLog("Button repeat tapped");
    ignoreTap = true;
    buttonDoubleTapped();
}

void OVSliderView::doubleTappedAction() {
    Foundation::NSLog("Button double tapped");
    buttonDoubleTapped();
}

void OVSliderView::sliderChangedAction() {
    gainLevelLabel->setText(Foundation::stringWithFormat("%.1f", slider->value()));
    sliderChanged(slider->value());
}

void OVSliderView::onOffTappedAction() {
    isEnabled = !isEnabled;
    updateOnOffImage();
    enabledChanged(isEnabled);
}

void OVSliderView::updateOnOffImage() {
    onOffImage->setImage(isEnabled ? customOnImage() : customOffImage());
}

bool OVSliderView::shouldRequireFailureOf(UIGestureRecognizer& recognizer, UIGestureRecognizer& other) {
    const bool isTap = &recognizer == tapGesture.get();
    const bool isDoubleTap = &recognizer == doubleTapGesture.get();
    Foundation::NSLog(std::string("Gesture check ") + (isTap ? "true" : "false") + " " +
                      (isDoubleTap ? "true" : "false"));
    return isTap && &other == doubleTapGesture.get();
}

bool OVSliderView::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, const UITouch& touch) {
    for (UIView* v = touch.view(); v && v != this; v = v->superview()) {
        // The switch is an image view, not a UIControl, so it has to be named here, or a tap on it
        // would also count as a tap on the strip.
        if (dynamic_cast<UIControl*>(v) || v == onOffImage)
            return false;
    }
    return true;
}

} // namespace OVBasePackage
