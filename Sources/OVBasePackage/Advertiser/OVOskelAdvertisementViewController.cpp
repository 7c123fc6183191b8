#include "OVBasePackage/Advertiser/OVOskelAdvertisementViewController.h"

#include "Foundation/DispatchQueue.h"
#include "OVBasePackage/Advertiser/OVAdvertiserRecord.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UIStoryboard.h"
#include "UIKit/Views/UIImageView.h"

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
    // Portrait, as the promotional movie is, until the movie's own proportions are known.
    addMovieContainer(*heroArea, 9.0 / 16.0);
    performEmbedSegue(embedSegue, *embedContainerView);
}

void OVOskelAdvertisementViewController::viewDidLoad() {
    OVAdvertisementViewController::viewDidLoad();
    takeMovieProportions(promoMovie());
}

void OVOskelAdvertisementViewController::viewDidLayoutSubviews() {
    OVAdvertisementViewController::viewDidLayoutSubviews();
    fitMovieContainer(*heroArea, heroArea->bounds().size);
}

void OVOskelAdvertisementViewController::prepare(UIStoryboardSegue& segue, const std::any& sender) {
    OVAdvertisementViewController::prepare(segue, sender);
    embedMoviePlayer(segue, promoMovie());
}

void OVOskelAdvertisementViewController::viewDidAppear(bool animated) {
    OVAdvertisementViewController::viewDidAppear(animated);
    const std::weak_ptr<UIViewController> weak = shared_from_this();
    Foundation::DispatchQueue::main().asyncAfter(playDelay, [weak] {
        auto self = std::static_pointer_cast<OVOskelAdvertisementViewController>(weak.lock());
        if (self)
            self->playMovie();
    });
}

void OVOskelAdvertisementViewController::closeTapped() {
    pauseMovie();
    OVAdvertisementViewController::closeTapped();
}

void OVOskelAdvertisementViewController::actionTapped() {
    pauseMovie();
    openStorePage();
}

} // namespace OVBasePackage
