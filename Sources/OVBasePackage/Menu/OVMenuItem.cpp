/*
 * Implements what the menu's rows do when tapped, and opens their links through the application
 * object. Each constructor stores its values and names the cell kind that shows the row; the menu
 * controller dequeues a cell by that name and passes taps to performAction. A link or store page
 * for which no URL is obtained makes the tap do nothing.
 */
#include "OVBasePackage/Menu/OVMenuItem.h"

#include "OVBasePackage/Menu/OVStoreLinks.h"
#include "UIKit/Application/UIApplication.h"

namespace OVBasePackage {

OVActionMenuItem::OVActionMenuItem(std::string label, bool showLine, Action action)
    : label(std::move(label)), showLine(showLine), action(std::move(action)) {
    // Set in the body because the member belongs to the base class. It has to equal an identifier
    // the menu's table has registered.
    cellIdentifier = identifier;
}

void OVActionMenuItem::performAction(OVMenuViewController* menu) {
    // Calling an empty std::function throws, so an item made without an action is simply inert.
    if (action)
        action(menu);
}

OVSocialMenuItem::OVSocialMenuItem(std::optional<std::string> twitterHandle,
                                   std::optional<std::string> facebookHandle,
                                   std::optional<std::string> instagramHandle,
                                   std::optional<std::string> tiktokHandle,
                                   std::optional<std::string> youtubeHandle,
                                   std::optional<std::string> blueSkyHandle)
    : twitterHandle(std::move(twitterHandle)), facebookHandle(std::move(facebookHandle)),
      instagramHandle(std::move(instagramHandle)), tiktokHandle(std::move(tiktokHandle)),
      youtubeHandle(std::move(youtubeHandle)), blueSkyHandle(std::move(blueSkyHandle)) {
    // The class keeps the base performAction, so a tap beside the buttons has no effect.
    cellIdentifier = identifier;
}

OVAppMenuItem::OVAppMenuItem(std::string label, std::string subLabel, UIKit::UIImage image, std::string appId)
    : label(std::move(label)), image(std::move(image)), appId(std::move(appId)),
      subLabel(std::move(subLabel)) {
    cellIdentifier = identifier;
}

void OVAppMenuItem::performAction(OVMenuViewController*) {
    if (const auto page = OVStoreLinks::appPage(appId))
        UIKit::UIApplication::shared().open(*page);
}

void ovOpenMenuLink(const std::string& link) {
    if (link.empty())
        return;
    if (const auto url = Foundation::URL::fromString(link))
        UIKit::UIApplication::shared().open(*url);
}

} // namespace OVBasePackage
