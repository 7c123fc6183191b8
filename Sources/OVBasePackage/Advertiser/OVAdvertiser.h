#pragma once

namespace UIKit {
class UIViewController;
}

namespace OVBasePackage {

// The publisher's applications a promotion can be shown for.
enum class OVAdvertiserApp { velmora, tavik, oskel };

// May present a promotion of a sibling application over `viewController`.
struct OVAdvertiser {
    static void advertise(OVAdvertiserApp in, UIKit::UIViewController& viewController);
};

} // namespace OVBasePackage
