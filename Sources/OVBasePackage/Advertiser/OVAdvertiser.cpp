#include "OVBasePackage/Advertiser/OVAdvertiser.h"

#include "Foundation/Log.h"

namespace OVBasePackage {

void OVAdvertiser::advertise(OVAdvertiserApp, UIKit::UIViewController&) {
    // No promotion is shown in this build.
    Foundation::NSLog("OVAdvertiser > No promotion to show");
}

} // namespace OVBasePackage
