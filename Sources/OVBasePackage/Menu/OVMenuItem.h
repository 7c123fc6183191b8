#pragma once

#include "UIKit/Drawing/UIImage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace OVBasePackage {

class OVMenuViewController;

// One row of the side menu: the cell kind that shows it and what a tap on the row does.
class OVMenuItem {
public:
    virtual ~OVMenuItem() = default;
    std::string cellIdentifier = "menuCell";
    // The row was tapped in `menu`; a plain item does nothing.
    virtual void performAction(OVMenuViewController* /*menu*/) {}
};

// A row with a title (and a separator line under it when `showLine` holds) that runs `action`.
class OVActionMenuItem : public OVMenuItem {
public:
    using Action = std::function<void(OVMenuViewController*)>;
    static constexpr const char* identifier = "OVActionMenuCell";

    OVActionMenuItem(std::string label, bool showLine, Action action);
    std::string label;
    bool showLine;
    Action action;

    void performAction(OVMenuViewController* menu) override;
};

// The row of social-network buttons; only its buttons act, each opening its link.
class OVSocialMenuItem : public OVMenuItem {
public:
    static constexpr const char* identifier = "OVSocialMenuCell";

    OVSocialMenuItem(std::optional<std::string> twitterHandle, std::optional<std::string> facebookHandle,
                     std::optional<std::string> instagramHandle, std::optional<std::string> tiktokHandle,
                     std::optional<std::string> youtubeHandle, std::optional<std::string> blueSkyHandle);
    std::optional<std::string> twitterHandle;
    std::optional<std::string> facebookHandle;
    std::optional<std::string> instagramHandle;
    std::optional<std::string> tiktokHandle;
    std::optional<std::string> youtubeHandle;
    std::optional<std::string> blueSkyHandle;
};

// A row recommending one of the maker's applications; a tap opens its store page.
class OVAppMenuItem : public OVMenuItem {
public:
    static constexpr const char* identifier = "OVAppMenuCell";

    OVAppMenuItem(std::string label, std::string subLabel, UIKit::UIImage image, std::string appId);
    std::string label;
    UIKit::UIImage image;
    std::string appId;
    std::string subLabel;

    void performAction(OVMenuViewController* menu) override;
};

// Asks the desktop to open `link`; nothing happens when no URL can be formed from it.
void ovOpenMenuLink(const std::string& link);

} // namespace OVBasePackage
