#pragma once

#include "OVBasePackage/Menu/OVMenuItem.h"
#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Sharing/UIActivityItemProvider.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OVBasePackage {

// What the side menu shows: the embedding application's name and store identifiers, its links
// (each a complete web link; an empty tutorial or tips link means no such row), the rows it adds
// on top, the providers of what "Tell a Friend" shares and an HTML fragment for the support mail.
struct OVMenuConfiguration {
    std::string appName;
    std::string appIdFree;
    std::string appIdPro;
    std::string tutorialHandle;
    std::string tipsAndTricksHandle;
    std::string twitterHandle;
    std::string facebookHandle;
    std::string instagramHandle;
    std::string tiktokHandle;
    std::string youtubeHandle;
    std::string blueSkyHandle;
    std::string additionalContactUsInfo;
    std::vector<std::shared_ptr<OVMenuItem>> customMenuItems;
    std::shared_ptr<const UIKit::UIActivityItemProvider> tellAFriendTextProvider;
    std::shared_ptr<const UIKit::UIActivityItemProvider> tellAFriendImageProvider;
};

namespace OVMenuStoryboard {
constexpr const char* name = "OVMenu";
// Registers the menu as the storyboard's initial scene; registering again changes nothing.
void registerScenes();
} // namespace OVMenuStoryboard

// Presents a new side menu over `presenter`, unanimated: the menu slides itself in once it has
// appeared and dismisses itself when closed. `completion` is kept for the callers' sake and never
// called.
void presentMenu(UIKit::UIViewController& presenter, const OVMenuConfiguration& configuration,
                 std::function<void(bool)> completion);

} // namespace OVBasePackage
