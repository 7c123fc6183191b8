#include "OVBasePackage/Advertiser/OVAdvertiser.h"

#include "OVBasePackage/Advertiser/OVAdvertiserRecord.h"
#include "OVBasePackage/Advertiser/OVOskelAdvertisementViewController.h"
#include "OVBasePackage/Advertiser/OVSiblingAdvertisements.h"

namespace OVBasePackage {

void OVAdvertiser::advertise(OVAdvertiserApp in, UIKit::UIViewController& viewController) {
    if (const auto last = OVAdvertiserRecord::lastShowDate();
        last && OVAdvertiserRecord::wholeDays(*last, OVAdvertiserRecord::now()) < 3)
        return;
    if (in != OVAdvertiserApp::glintora) {
        OVGlintoraAdvertisementViewController::showIfRequired(viewController);
        return;
    }
    if (OVTVRemixAdvertisementViewController::shouldShow())
        OVTVRemixAdvertisementViewController::showIfRequired(viewController);
    else if (OVOskelAdvertisementViewController::shouldShow())
        OVOskelAdvertisementViewController::showIfRequired(viewController);
}

} // namespace OVBasePackage
