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

// Presents the audio after-export screen from `presenter`, over its context, cross-dissolving in.
// An empty `title` shows "Audio Successfully Generated!"; colours not given stay black and white.
void presentAudioPublished(UIKit::UIViewController& presenter,
                           const std::vector<OVPublishedButtonConfig>& with, const std::string& title,
                           const std::string& transcriptionAppId, const std::string& transcriptionBackendKey,
                           const std::optional<Foundation::URL>& transcriptionUrl,
                           const std::string& exportUrlString, const std::string& exportName,
                           std::shared_ptr<const UIKit::UIActivityItemProvider> sharingTextProvider,
                           const std::optional<UIKit::UIColor>& buttonColor,
                           const std::optional<UIKit::UIColor>& buttonTextColor,
                           std::function<void()> closeHandler);

// The same for the restyled audio screen; an empty `title` shows the application's "Here is Your
// Mix!".
void presentAudioPublishedV2(UIKit::UIViewController& presenter,
                             const std::vector<OVPublishedButtonConfig>& with, const std::string& title,
                             const std::string& transcriptionAppId,
                             const std::string& transcriptionBackendKey,
                             const std::optional<Foundation::URL>& transcriptionUrl,
                             const std::string& exportUrlString, const std::string& exportName,
                             std::shared_ptr<const UIKit::UIActivityItemProvider> sharingTextProvider,
                             const std::optional<UIKit::UIColor>& buttonColor,
                             const std::optional<UIKit::UIColor>& buttonTextColor,
                             std::function<void()> closeHandler);

// The video after-export screen, and its restyled variant, for the video at `exportUrlString`; an
// empty `title` shows "Video Successfully Generated!".
void presentVideoPublished(UIKit::UIViewController& presenter,
                           const std::vector<OVPublishedButtonConfig>& with, const std::string& title,
                           const std::string& transcriptionAppId, const std::string& transcriptionBackendKey,
                           const std::optional<Foundation::URL>& transcriptionUrl,
                           const std::string& exportUrlString, const std::string& exportName,
                           std::shared_ptr<const UIKit::UIActivityItemProvider> sharingTextProvider,
                           const std::optional<UIKit::UIColor>& buttonColor,
                           const std::optional<UIKit::UIColor>& buttonTextColor,
                           std::function<void()> closeHandler);
void presentVideoPublishedV2(UIKit::UIViewController& presenter,
                             const std::vector<OVPublishedButtonConfig>& with, const std::string& title,
                             const std::string& transcriptionAppId,
                             const std::string& transcriptionBackendKey,
                             const std::optional<Foundation::URL>& transcriptionUrl,
                             const std::string& exportUrlString, const std::string& exportName,
                             std::shared_ptr<const UIKit::UIActivityItemProvider> sharingTextProvider,
                             const std::optional<UIKit::UIColor>& buttonColor,
                             const std::optional<UIKit::UIColor>& buttonTextColor,
                             std::function<void()> closeHandler);

} // namespace OVBasePackage
