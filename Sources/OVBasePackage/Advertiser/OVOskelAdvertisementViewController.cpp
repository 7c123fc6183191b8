#include "OVBasePackage/Advertiser/OVOskelAdvertisementViewController.h"

#include "AVFoundation/AVPlayer.h"
#include "Foundation/DispatchQueue.h"
#include "OVBasePackage/Advertiser/OVAdvertiserRecord.h"
#include "OVBasePackage/Advertiser/VideoDisplaySize.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/AVPlayerViewController.h"
#include "UIKit/Controllers/UIStoryboard.h"
#include "UIKit/Views/UIImageView.h"

#include <algorithm>

using namespace UIKit;

namespace OVBasePackage {
namespace {

std::optional<Foundation::URL> promoMovie() {
    return sharedPackageBundle().urlForResource(OVOskelAdvertisementViewController::promoResource,
                                                OVOskelAdvertisementViewController::promoType);
}

} // namespace

bool OVOskelAdvertisementViewController::shouldShow() {
    return !OVAdvertiserRecord::isInstalled("oskel") && OVAdvertiserRecord::count("OVOskelDidShowCount") == 0;
}

void OVOskelAdvertisementViewController::showIfRequired(UIViewController& presenter) {
    if (shouldShow())
        showVariation(presenter, "OVOskelDidShowCount", "OskelAdvertisement", false);
}

void OVOskelAdvertisementViewController::loadView() {
    OVAdvertisementViewController::loadView();
    iconView->setHidden(true);
    embedContainerView = std::make_shared<UIView>();
    embedContainerView->setBackgroundColor(UIColor::blackColor());
    embedContainerView->translatesAutoresizingMaskIntoConstraints = false;
    heroArea->addSubview(embedContainerView);
    UIView* container = embedContainerView.get();
    // Portrait, as the promotional movie is, until the movie's own proportions are known.
    aspectRatioConstraint = NSLayoutConstraint::make(container, NSLayoutAttribute::width, container,
                                                     NSLayoutAttribute::height, 9.0 / 16.0, 0);
    embedContainerView->addConstraint(aspectRatioConstraint);
    containerHeight_ = embedContainerView->heightAnchor().constraintEqualToConstant(0);
    NSLayoutConstraint::activate(
        {containerHeight_, embedContainerView->centerXAnchor().constraintEqualTo(heroArea->centerXAnchor()),
         embedContainerView->topAnchor().constraintEqualTo(heroArea->topAnchor())});
    performEmbedSegue(embedSegue, *embedContainerView);
}

void OVOskelAdvertisementViewController::viewDidLoad() {
    OVAdvertisementViewController::viewDidLoad();
    const auto movie = promoMovie();
    const auto size = movie ? videoDisplaySize(*movie) : std::nullopt;
    if (!size || !(size->width > 0) || !(size->height > 0))
        return;
    const ConstraintRef old = aspectRatioConstraint;
    embedContainerView->removeConstraint(old);
    aspectRatioConstraint =
        NSLayoutConstraint::make(old->firstItem(), old->firstAttribute(), old->secondItem(),
                                 old->secondAttribute(), size->width / size->height, 0);
    embedContainerView->addConstraint(aspectRatioConstraint);
}

void OVOskelAdvertisementViewController::viewDidLayoutSubviews() {
    OVAdvertisementViewController::viewDidLayoutSubviews();
    const CGRect area = heroArea->bounds();
    const CGFloat ratio = aspectRatioConstraint->multiplier() > 0 ? aspectRatioConstraint->multiplier() : 1;
    // As large as the area allows in the movie's proportions.
    containerHeight_->setConstant(std::max<CGFloat>(0, std::min(area.height(), area.width() / ratio)));
    heroArea->setNeedsLayout();
    heroArea->layoutIfNeeded();
}

void OVOskelAdvertisementViewController::prepare(UIStoryboardSegue& segue, const std::any& sender) {
    OVAdvertisementViewController::prepare(segue, sender);
    if (segue.identifier() != embedSegue)
        return;
    auto player = std::dynamic_pointer_cast<AVPlayerViewController>(segue.destination());
    const auto movie = promoMovie();
    if (!player || !movie)
        return;
    embeddedViewController = player;
    player->setPlayer(AVFoundation::AVPlayer::playerWithURL(*movie));
}

void OVOskelAdvertisementViewController::viewDidAppear(bool animated) {
    OVAdvertisementViewController::viewDidAppear(animated);
    const std::weak_ptr<UIViewController> weak = shared_from_this();
    Foundation::DispatchQueue::main().asyncAfter(playDelay, [weak] {
        auto self = std::static_pointer_cast<OVOskelAdvertisementViewController>(weak.lock());
        if (self && self->embeddedViewController && self->embeddedViewController->player())
            self->embeddedViewController->player()->play();
    });
}

void OVOskelAdvertisementViewController::pauseEmbeddedPlayer() {
    if (embeddedViewController && embeddedViewController->player())
        embeddedViewController->player()->pause();
}

void OVOskelAdvertisementViewController::closeTapped() {
    pauseEmbeddedPlayer();
    OVAdvertisementViewController::closeTapped();
}

void OVOskelAdvertisementViewController::actionTapped() {
    pauseEmbeddedPlayer();
    openStorePage();
}

} // namespace OVBasePackage
