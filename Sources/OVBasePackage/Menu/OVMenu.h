#pragma once

#include "UIKit/UIViewController.h"

#include <functional>
#include <string>
#include <vector>

namespace OVBasePackage {

// One extra row of the side menu.
struct OVMenuItem {
    std::string title;
    std::function<void()> action;
};

// What the side menu shows: the application's name and store identifiers, its links and rows.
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
    std::vector<OVMenuItem> customMenuItems;
    std::string additionalContactUsInfo;
};

// Presents the side menu over `presenter`; `completion` learns whether it was shown.
void presentMenu(UIKit::UIViewController& presenter, const OVMenuConfiguration& configuration,
                 std::function<void(bool)> completion);

} // namespace OVBasePackage
