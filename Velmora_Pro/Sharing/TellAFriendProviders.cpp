#include "Velmora_Pro/Sharing/TellAFriendProviders.h"

#include "Foundation/Bundle.h"
#include "UIKit/Application/BundleResources.h"
#include "Velmora_Pro/Sharing/StoreLink.h"

using Foundation::NSLocalizedString;
using namespace UIKit;

namespace VelmoraPro {

std::optional<UIActivityItem>
TellAFriendTextProvider::itemForActivityType(const std::optional<UIActivityType>& activityType) const {
    const std::string invitation =
        activityType == UIActivityTypePostToTwitter
            ? NSLocalizedString(std::string("Give ") + StoreLink::socialMediaAccount +
                                " a try, it improves the sound of your audio! Try it here:")
            : NSLocalizedString(
                  "Velmora is a great app that improves the sound of your audio! Proven it's value time and "
                  "time again. Try it here:");
    return invitation + " " + StoreLink::storeLink();
}

std::string
TellAFriendTextProvider::subjectForActivityType(const std::optional<UIActivityType>& activityType) const {
    if (activityType == UIActivityTypeMail)
        return NSLocalizedString("Give Velmora a try!");
    return {};
}

std::optional<UIActivityItem>
TellAFriendImageProvider::itemForActivityType(const std::optional<UIActivityType>& activityType) const {
    const bool large =
        activityType == UIActivityTypePostToTwitter || activityType == UIActivityTypePostToFacebook;
    UIImage image = imageNamed(large ? largeImageName : smallImageName, Foundation::Bundle::main());
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace VelmoraPro
