#pragma once

#include "Foundation/URL.h"
#include "UIKit/Drawing/UIColor.h"

#include <optional>
#include <string>

namespace UIKit {
class UIViewController;
}

namespace OVBasePackage {

// The transcription screen as the scene "TranscriptionVC" of the package's storyboard "OVPublished".
namespace OVTranscriptionScene {

constexpr const char* storyboardName = "OVPublished";
constexpr const char* identifier = "TranscriptionVC";

// Registers the scene; registering again changes nothing. Screens that reach it through a segue of
// "OVPublished" register it along with their own scenes.
void registerScene();

} // namespace OVTranscriptionScene

// Presents the transcription screen from `presenter` over its context, cross-dissolving in, with the
// service's application identifier and key and the file to transcribe; the colours of its action
// buttons change only when given. The profile identifier is set on the screen separately.
void presentTranscription(UIKit::UIViewController& presenter, const std::string& transcriptionAppId,
                          const std::string& transcriptionBackendKey,
                          const std::optional<Foundation::URL>& transcriptionUrl,
                          const std::optional<UIKit::UIColor>& buttonColor = std::nullopt,
                          const std::optional<UIKit::UIColor>& buttonTextColor = std::nullopt);

} // namespace OVBasePackage
