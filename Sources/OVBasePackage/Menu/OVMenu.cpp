/*
 * Builds the side menu from its storyboard scene, hands it the caller's configuration and puts it
 * over the presenting screen. The scene is registered on each presentation, right before the
 * storyboard is looked up by the same name and bundle path. The values are copied in before
 * presenting, because the controller builds its rows from them as soon as its view loads.
 */
#include "OVBasePackage/Menu/OVMenu.h"

#include "OVBasePackage/Menu/OVMenuViewController.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UIStoryboard.h"

#include <stdexcept>

using namespace UIKit;

namespace OVBasePackage {
namespace {

std::string bundlePath() {
    return sharedPackageBundle().resourcePath().string();
}

} // namespace

namespace OVMenuStoryboard {
// The bundle path given here and the one presentMenu looks up must be the same, so both come from
// bundlePath().
void registerScenes() {
    UIStoryboard::registerScene(
        bundlePath(), name, "OVMenuViewController", [] { return std::make_shared<OVMenuViewController>(); },
        true);
}
} // namespace OVMenuStoryboard

void presentMenu(UIViewController& presenter, const OVMenuConfiguration& configuration,
                 std::function<void(bool)>) {
    OVMenuStoryboard::registerScenes();
    const auto storyboard = UIStoryboard::named(OVMenuStoryboard::name, bundlePath());
    auto menu =
        storyboard
            ? std::dynamic_pointer_cast<OVMenuViewController>(storyboard->instantiateInitialViewController())
            : nullptr;
    // An absent storyboard and an initial scene of another class both end here as a null pointer.
    if (!menu)
        throw std::logic_error("The storyboard \"OVMenu\" has no side menu");
    menu->appName = configuration.appName;
    menu->appIdFree = configuration.appIdFree;
    menu->appIdPro = configuration.appIdPro;
    menu->additionalContactUsInfo = configuration.additionalContactUsInfo;
    menu->tutorialHandle = configuration.tutorialHandle;
    menu->tipsAndTricksHandle = configuration.tipsAndTricksHandle;
    menu->twitterHandle = configuration.twitterHandle;
    menu->facebookHandle = configuration.facebookHandle;
    menu->instagramHandle = configuration.instagramHandle;
    menu->tiktokHandle = configuration.tiktokHandle;
    menu->youtubeHandle = configuration.youtubeHandle;
    menu->blueSkyHandle = configuration.blueSkyHandle;
    menu->customMenuItems = configuration.customMenuItems;
    menu->tellAFriendtextProvider = configuration.tellAFriendTextProvider;
    menu->tellAFriendImageProvider = configuration.tellAFriendImageProvider;
    // Over the current context the presenter stays visible beneath, which the menu's clear root
    // view and dimmed background rely on.
    menu->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
    menu->modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
    presenter.present(menu, false);
}

} // namespace OVBasePackage
