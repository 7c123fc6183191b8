/*
 * Drives the card through outlets that the nib connects, with setup giving them their starting
 * state: hidden, transparent and at 0%. updateProgress writes the new values and fades the card in
 * if it was out of sight; hide takes it away again. Visibility is held in both the hidden flag and
 * alpha, and the two have to agree at rest. The public setters and updateProgress check hasOutlets
 * before they touch an outlet.
 */
#include "OVBasePackage/UI/Overlays/OVProgressOverlayView.h"

#include "OVBasePackage/UI/Overlays/OVCircularProgressView.h"
#include "OVBasePackage/UI/Overlays/OVProgressOverlayViewNib.h"
#include "OVBasePackage/UI/Overlays/PercentText.h"

#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Views/UILabel.h"

using namespace UIKit;

namespace OVBasePackage {

namespace {
// The track starts at 0.3 of the ring's colour; a colour set later gives it 0.2.
constexpr double setupTrackOpacity = 0.3;
constexpr double trackOpacity = 0.2;
} // namespace

// The nib is the package's own, so it is registered before every load: a reset of the registry
// cannot lose it.
OVProgressOverlayView::OVProgressOverlayView() {
    registerOVProgressOverlayViewNib();
}

OVProgressOverlayView::OVProgressOverlayView(const CGRect& frame) : PinnedBaseView(frame) {
    registerOVProgressOverlayViewNib();
}

const Foundation::Bundle& OVProgressOverlayView::xibBundle() const {
    return sharedPackageBundle();
}

// Needs connected outlets: unlike the setters, it does not check for them.
void OVProgressOverlayView::setup() {
    circularProgress_->setProgressColor(progressColor_);
    circularProgress_->setTrackColor(progressColor_.withAlphaComponent(setupTrackOpacity));
    setBackgroundColor(UIColor::darkGrayColor().withAlphaComponent(0.75));
    // Both are set because updateProgress fades the card in only when it is hidden and its alpha
    // is 0.
    setHidden(true);
    setAlpha(0);
    titleLabel_->setText("");
    subtitleLabel_->setText("");
    bottomLabel_->setText("");
    circularProgress_->setProgress(0, 0);
    progressLabel_->setText("0%");
    closeButton_->setTitle(sharedPackageBundle().localizedString("Close"), UIControlStateNormal);
    setShowCloseButton(false);
}

void OVProgressOverlayView::setProgressColor(const UIColor& color) {
    // Stored before the outlet check, so a colour given early is picked up by setup.
    progressColor_ = color;
    if (!hasOutlets())
        return;
    circularProgress_->setProgressColor(color);
    circularProgress_->setTrackColor(color.withAlphaComponent(trackOpacity));
}

void OVProgressOverlayView::setStyle(OVProgressOverlayStyle style) {
    style_ = style;
    if (!hasOutlets())
        return;
    // The panel colour is the same for both styles; only the text colour depends on the style.
    container_->setBackgroundColor(colorFromHex("061933").value());
    const UIColor text =
        style == OVProgressOverlayStyle::darkBlue ? UIColor::whiteColor() : UIColor::labelColor();
    for (UILabel* label : {titleLabel_, subtitleLabel_, progressLabel_, bottomLabel_})
        label->setTextColor(text);
}

void OVProgressOverlayView::setCloseButtonTitle(const std::string& title) {
    if (hasOutlets())
        closeButton_->setTitle(title, UIControlStateNormal);
}

bool OVProgressOverlayView::accessibilityPerformEscape() {
    // Escape is left unhandled unless the button it stands for is on show.
    if (!showCloseButton_ || isHidden() || alpha() <= 0)
        return false;
    closeTapped();
    return true;
}

void OVProgressOverlayView::setShowCloseButton(bool show) {
    showCloseButton_ = show;
    if (!hasOutlets())
        return;
    closeButtonLine_->setHidden(!show);
    closeButton_->setHidden(!show);
}

void OVProgressOverlayView::hide(bool animated) {
    if (!animated) {
        setAlpha(0);
        setHidden(true);
        return;
    }
    // The card may be destroyed during the fade, so the completion holds it weakly.
    std::weak_ptr<UIView> weakSelf = pointer();
    UIView::animate(
        fadeDuration, [this] { setAlpha(0); },
        [weakSelf](bool) {
            if (auto self = weakSelf.lock())
                self->setHidden(true);
        });
}

void OVProgressOverlayView::updateProgress(float progress, double, const std::optional<std::string>& title,
                                           const std::optional<std::string>& message,
                                           const std::optional<std::string>& bottomMessage) {
    if (!hasOutlets())
        return;
    if (title)
        titleLabel_->setText(*title);
    if (message)
        subtitleLabel_->setText(*message);
    bottomLabel_->setText(bottomMessage.value_or(""));
    circularProgress_->setProgress(0, progress);
    progressLabel_->setText(wholePercentText(progress));
    // True only when the card rests out of sight, so repeated updates do not restart the fade.
    if (isHidden() && alpha() == 0) {
        setHidden(false);
        UIView::animate(fadeDuration, [this] { setAlpha(1); });
    }
}

} // namespace OVBasePackage
