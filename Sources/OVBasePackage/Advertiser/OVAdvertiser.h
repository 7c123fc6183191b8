#pragma once

namespace UIKit {
class UIViewController;
}

namespace OVBasePackage {

// The maker's applications, as hosts of a promotion.
enum class OVAdvertiserApp {
    oskel,
    glintora,
    tavik,
    tavikmultitrack,
    tavikcamera,
    tavikvideo,
    tavikremix,
    tavikvideoremix,
    purlow,
    cendry,
    lumvane,
    dravel,
    moskar,
    velmora,
    framora
};

// Shows at most one promotion of a sibling application over the host's screen when it appears:
// each variation once per installation, never for an installed application, and no two within
// three whole calendar days of each other. Glintora promotes Tavik Remix and then Oskel; every
// other host promotes Glintora. Main thread only.
struct OVAdvertiser {
    static void advertise(OVAdvertiserApp in, UIKit::UIViewController& viewController);
};

} // namespace OVBasePackage
