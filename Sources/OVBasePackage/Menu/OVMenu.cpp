#include "OVBasePackage/Menu/OVMenu.h"

#include "Foundation/Log.h"

namespace OVBasePackage {

void presentMenu(UIKit::UIViewController&, const OVMenuConfiguration& configuration,
                 std::function<void(bool)> completion) {
    // The side menu is not part of this build yet: say what was asked for.
    Foundation::NSLog("OVMenu > Side menu requested for " + configuration.appName);
    if (completion)
        completion(false);
}

} // namespace OVBasePackage
