#include "OVBasePackage/Advertiser/OVSiblingAdvertisements.h"

#include "OVBasePackage/Advertiser/OVAdvertiserRecord.h"

namespace OVBasePackage {
namespace {

using namespace OVAdvertiserRecord;

constexpr long pauseDays = 3;

bool glintoraMayShow(const char* counter) {
    return !isInstalled("glintora") && count(counter) == 0;
}
bool tvRemixMayShow(const char* counter) {
    return !isInstalled("tvremix") && count(counter) == 0 &&
           dayCount("OVTVRemixAddLastShowDate") >= pauseDays;
}
bool tvVideoRemixMayShow(const char* counter) {
    return !isInstalled("tvvremix") && count(counter) == 0 &&
           dayCount("OVTVVideoRemixAddLastShowDate") >= pauseDays;
}

} // namespace

bool OVGlintoraAdvertisementViewController::shouldShowVariation1() {
    return glintoraMayShow("OVGlintora1DidShowCount");
}
bool OVGlintoraAdvertisementViewController::shouldShowVariation2() {
    return glintoraMayShow("OVGlintora2DidShowCount");
}

void OVGlintoraAdvertisementViewController::showIfRequired(UIKit::UIViewController& presenter) {
    if (shouldShowVariation1())
        showVariation(presenter, "OVGlintora1DidShowCount", "GlintoraAdvertisement1", true);
    else if (shouldShowVariation2())
        showVariation(presenter, "OVGlintora2DidShowCount", "GlintoraAdvertisement2", true);
}

bool OVTVRemixAdvertisementViewController::shouldShowVariation1() {
    return tvRemixMayShow("OVTVRemix1DidShowCount");
}
bool OVTVRemixAdvertisementViewController::shouldShowVariation2() {
    return tvRemixMayShow("OVTVRemix2DidShowCount");
}
bool OVTVRemixAdvertisementViewController::shouldShowVariation3() {
    return tvRemixMayShow("OVTVRemix3DidShowCount");
}

void OVTVRemixAdvertisementViewController::showIfRequired(UIKit::UIViewController& presenter) {
    if (shouldShowVariation3())
        showVariation(presenter, "OVTVRemix3DidShowCount", "TVRemixAdvertisement3", true);
    else if (shouldShowVariation1())
        showVariation(presenter, "OVTVRemix1DidShowCount", "TVRemixAdvertisement1", true);
    else if (shouldShowVariation2())
        showVariation(presenter, "OVTVRemix2DidShowCount", "TVRemixAdvertisement2", true);
}

bool OVTVVideoRemixAdvertisementViewController::shouldShowVariation1() {
    return tvVideoRemixMayShow("OVTVVideoRemix1DidShowCount");
}
bool OVTVVideoRemixAdvertisementViewController::shouldShowVariation2() {
    return tvVideoRemixMayShow("OVTVVideoRemix2DidShowCount");
}
bool OVTVVideoRemixAdvertisementViewController::shouldShowVariation3() {
    return tvVideoRemixMayShow("OVTVVideoRemix3DidShowCount");
}

void OVTVVideoRemixAdvertisementViewController::showIfRequired(UIKit::UIViewController& presenter) {
    if (shouldShowVariation1())
        showVariation(presenter, "OVTVVideoRemix1DidShowCount", "TVVideoRemixAdvertisement1", true);
    else if (shouldShowVariation2())
        showVariation(presenter, "OVTVVideoRemix2DidShowCount", "TVVideoRemixAdvertisement2", true);
}

} // namespace OVBasePackage
