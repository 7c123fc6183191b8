#pragma once

#include "UIKit/Drawing/UIImage.h"

#include <optional>
#include <string>
#include <variant>

namespace UIKit {

// The service a share sheet hands its items to.
using UIActivityType = std::string;
inline constexpr const char* UIActivityTypeMail = "Send by Mail"; // the share sheet's mail action
inline constexpr const char* UIActivityTypeCopyToPasteboard = "Copy";
inline constexpr const char* UIActivityTypeMessage = "Message";
inline constexpr const char* UIActivityTypeAirDrop = "AirDrop";
inline constexpr const char* UIActivityTypeAssignToContact = "Assign to Contact";
inline constexpr const char* UIActivityTypePrint = "Print";
inline constexpr const char* UIActivityTypeSaveToCameraRoll = "Save to Camera Roll";
inline constexpr const char* UIActivityTypeSaveToFiles = "Save to Files";
inline constexpr const char* UIActivityTypePostToFacebook = "Post to Facebook";
inline constexpr const char* UIActivityTypePostToTwitter = "Post to Twitter";
inline constexpr const char* UIActivityTypePostToFlickr = "Post to Flickr";
inline constexpr const char* UIActivityTypePostToTencentWeibo = "Post to Tencent Weibo";
inline constexpr const char* UIActivityTypePostToVimeo = "Post to Vimeo";
inline constexpr const char* UIActivityTypePostToWeibo = "Post to Weibo";

// What a provider gives a share sheet: a text or a picture.
using UIActivityItem = std::variant<std::string, UIImage>;

// An item a share sheet asks for only once the user has picked a service, so the item can depend
// on the service. Subclasses answer from the activity type.
class UIActivityItemProvider {
public:
    explicit UIActivityItemProvider(UIActivityItem placeholderItem)
        : placeholderItem_(std::move(placeholderItem)) {}
    virtual ~UIActivityItemProvider() = default;

    // Stands for the item while the sheet is laid out (its kind tells the sheet what is shared).
    virtual UIActivityItem placeholderItem() const { return placeholderItem_; }
    // The item for `activityType`; nothing leaves the service without this item.
    virtual std::optional<UIActivityItem>
    itemForActivityType(const std::optional<UIActivityType>& activityType) const = 0;
    // The subject line for services that have one; empty by default.
    virtual std::string subjectForActivityType(const std::optional<UIActivityType>&) const { return {}; }

private:
    UIActivityItem placeholderItem_;
};

} // namespace UIKit
