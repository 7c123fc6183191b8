#pragma once

#include "OVBasePackage/Published/OVPublishedButtonConfig.h"

#include "Foundation/URL.h"
#include "UIKit/Drawing/UIColor.h"
#include "UIKit/Sharing/UIActivityItemProvider.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {
class UIViewController;
}

namespace OVBasePackage {

// What an after-export screen is filled in with before it shows. Every member starts empty, so a
// request names only what it sets.
struct OVPublishedRequest {
    std::vector<OVPublishedButtonConfig> buttons{};
    // Empty: the screen's own title.
    std::string title{};
    std::string transcriptionAppId{};
    std::string transcriptionBackendKey{};
    std::optional<Foundation::URL> transcriptionUrl{};
    // The exported file as an absolute URL string, and the name sibling applications store it under.
    std::string exportUrlString{};
    std::string exportName{};
    // The text that goes with the file into the share sheet.
    std::shared_ptr<const UIKit::UIActivityItemProvider> sharingTextProvider{};
    // Not given: black buttons with white titles.
    std::optional<UIKit::UIColor> buttonColor{};
    std::optional<UIKit::UIColor> buttonTextColor{};
    std::function<void()> closeHandler{};
};

// Each presents its after-export screen from `presenter`, over its context, cross-dissolving in.
// An empty title shows "Audio Successfully Generated!" on the audio screen, the application's
// "Here is Your Mix!" on the restyled one, and "Video Successfully Generated!" on both video screens.
void presentAudioPublished(UIKit::UIViewController& presenter, OVPublishedRequest request);
void presentAudioPublishedV2(UIKit::UIViewController& presenter, OVPublishedRequest request);
void presentVideoPublished(UIKit::UIViewController& presenter, OVPublishedRequest request);
void presentVideoPublishedV2(UIKit::UIViewController& presenter, OVPublishedRequest request);

} // namespace OVBasePackage
