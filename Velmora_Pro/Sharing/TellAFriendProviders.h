#pragma once

#include "UIKit/Sharing/UIActivityItemProvider.h"

namespace VelmoraPro {

// What the side menu's tell-a-friend entry shares: an invitation with the store link, and a
// picture sized for the service.
class TellAFriendTextProvider : public UIKit::UIActivityItemProvider {
public:
    explicit TellAFriendTextProvider(UIKit::UIActivityItem placeholderItem = std::string())
        : UIActivityItemProvider(std::move(placeholderItem)) {}

    std::optional<UIKit::UIActivityItem>
    itemForActivityType(const std::optional<UIKit::UIActivityType>& activityType) const override;
    std::string
    subjectForActivityType(const std::optional<UIKit::UIActivityType>& activityType) const override;
};

class TellAFriendImageProvider : public UIKit::UIActivityItemProvider {
public:
    static constexpr const char* largeImageName = "fr-tell-a-friend-icon-large";
    static constexpr const char* smallImageName = "vl-tell-a-friend-icon-small";

    explicit TellAFriendImageProvider(UIKit::UIActivityItem placeholderItem = UIKit::UIImage::empty())
        : UIActivityItemProvider(std::move(placeholderItem)) {}

    // The large picture for the posting services that show one, else the small one; nothing when
    // the picture is missing from the resources.
    std::optional<UIKit::UIActivityItem>
    itemForActivityType(const std::optional<UIKit::UIActivityType>& activityType) const override;
};

} // namespace VelmoraPro
