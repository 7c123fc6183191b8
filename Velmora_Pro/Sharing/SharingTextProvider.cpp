#include "Velmora_Pro/Sharing/SharingTextProvider.h"

#include "Foundation/Bundle.h"
#include "Velmora_Pro/Sharing/StoreLink.h"

#include <algorithm>
#include <array>

using Foundation::NSLocalizedString;
using namespace UIKit;

namespace VelmoraPro {

namespace {
constexpr std::array<const char*, 7> textServices{UIActivityTypeMail,
                                                  UIActivityTypeMessage,
                                                  UIActivityTypePostToFacebook,
                                                  UIActivityTypePostToFlickr,
                                                  UIActivityTypePostToTencentWeibo,
                                                  UIActivityTypePostToVimeo,
                                                  UIActivityTypePostToWeibo};
} // namespace

std::optional<UIActivityItem>
SharingTextProvider::itemForActivityType(const std::optional<UIActivityType>& activityType) const {
    if (!activityType)
        return std::nullopt;
    if (*activityType == UIActivityTypePostToTwitter)
        return NSLocalizedString(std::string("Mastered with ") + StoreLink::socialMediaAccount) + ": " +
               StoreLink::storeLink();
    if (std::find(textServices.begin(), textServices.end(), *activityType) != textServices.end())
        return NSLocalizedString("Mastered with Velmora:") + " " + StoreLink::storeLink();
    return std::nullopt;
}

std::string
SharingTextProvider::subjectForActivityType(const std::optional<UIActivityType>& activityType) const {
    if (activityType == UIActivityTypeMail)
        return NSLocalizedString("Mastered with Velmora");
    return {};
}

} // namespace VelmoraPro
