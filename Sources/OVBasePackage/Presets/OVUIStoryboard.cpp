/*
 * Makes the two preset screens available as scenes of one storyboard, identified by the package's
 * resource path and the storyboard name.
 */
#include "OVBasePackage/Presets/OVUIStoryboard.h"

#include "OVBasePackage/Presets/OVLoadPresetViewController.h"
#include "OVBasePackage/Presets/OVSavePresetViewController.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UIStoryboard.h"

namespace OVBasePackage::OVUIStoryboard {

std::string bundlePath() {
    return UIKit::sharedPackageBundle().resourcePath().string();
}

// Lookups must use the same path and name as here. Each factory makes a new controller, so no
// typed text or handler carries over.
void registerScenes() {
    UIKit::UIStoryboard::registerScene(bundlePath(), name, loadPresetScene,
                                       [] { return std::make_shared<OVLoadPresetViewController>(); });
    UIKit::UIStoryboard::registerScene(bundlePath(), name, savePresetScene,
                                       [] { return std::make_shared<OVSavePresetViewController>(); });
}

} // namespace OVBasePackage::OVUIStoryboard
