/*
 * Registers the advanced export screen under the package's resource path, with a factory that
 * makes a new controller for each scene requested, so no state is shared between presentations.
 */
#include "OVBasePackage/Export/OVExportStoryboard.h"

#include "OVBasePackage/Export/OVAdvancedExportViewController.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UIStoryboard.h"

namespace OVBasePackage::OVExportStoryboard {

std::string bundlePath() {
    return UIKit::sharedPackageBundle().resourcePath().string();
}

void registerScenes() {
    UIKit::UIStoryboard::registerScene(
        bundlePath(), name, advancedExportScene,
        [] { return std::make_shared<OVAdvancedExportViewController>(); }, true);
}

} // namespace OVBasePackage::OVExportStoryboard
