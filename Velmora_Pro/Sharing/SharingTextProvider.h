#pragma once

#include "UIKit/Sharing/UIActivityItemProvider.h"

namespace VelmoraPro {

// The text that goes with an exported file into the share sheet: a line with the store link for
// mail, messages and the posting services, nothing for services that only take the file.
class SharingTextProvider : public UIKit::UIActivityItemProvider {
public:
    explicit SharingTextProvider(UIKit::UIActivityItem placeholderItem = std::string())
        : UIActivityItemProvider(std::move(placeholderItem)) {}

    std::optional<UIKit::UIActivityItem>
    itemForActivityType(const std::optional<UIKit::UIActivityType>& activityType) const override;
    std::string
    subjectForActivityType(const std::optional<UIKit::UIActivityType>& activityType) const override;
};

} // namespace VelmoraPro
