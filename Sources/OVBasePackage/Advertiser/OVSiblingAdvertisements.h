#pragma once

#include "OVBasePackage/Advertiser/OVAdvertisementViewController.h"

namespace OVBasePackage {

// The promotions of Glintora, Tavik Remix and Tavik Video Remix. Each variation may be shown once,
// while its application is not installed; the Tavik ones also wait three whole days after the
// last promotion of any kind. `showIfRequired` shows the first variation that may be shown, in
// the order Glintora 1, 2; Tavik Remix 3, 1, 2; Tavik Video Remix 1, 2; or nothing.

class OVGlintoraAdvertisementViewController : public OVAdvertisementViewController {
public:
    using OVAdvertisementViewController::OVAdvertisementViewController;
    static bool shouldShowVariation1();
    static bool shouldShowVariation2();
    static bool shouldShow() { return shouldShowVariation1() || shouldShowVariation2(); }
    static void showIfRequired(UIKit::UIViewController& presenter);
};

class OVTVRemixAdvertisementViewController : public OVAdvertisementViewController {
public:
    using OVAdvertisementViewController::OVAdvertisementViewController;
    static bool shouldShowVariation1();
    static bool shouldShowVariation2();
    static bool shouldShowVariation3();
    static bool shouldShow() {
        return shouldShowVariation1() || shouldShowVariation2() || shouldShowVariation3();
    }
    static void showIfRequired(UIKit::UIViewController& presenter);
};

class OVTVVideoRemixAdvertisementViewController : public OVAdvertisementViewController {
public:
    using OVAdvertisementViewController::OVAdvertisementViewController;
    static bool shouldShowVariation1();
    static bool shouldShowVariation2();
    // Takes part in nothing: no screen of this variation exists.
    static bool shouldShowVariation3();
    static bool shouldShow() { return shouldShowVariation1() || shouldShowVariation2(); }
    static void showIfRequired(UIKit::UIViewController& presenter);
};

} // namespace OVBasePackage
