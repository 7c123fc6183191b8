#pragma once

#include "OVBasePackage/Export/OVExportConfiguration.h"

#include <functional>
#include <memory>

namespace UIKit {
class UIViewController;
}

namespace OVBasePackage {

class OVAdvancedExportViewController;

// The advanced export screen of the whole process: the initial scene of the storyboard "OVExport",
// made on first use and kept. Its view, and so the stored choices, load at its first presentation.
std::shared_ptr<OVAdvancedExportViewController> sharedAdvancedExportViewController();

// Presents the shared advanced export screen from `presenter`, cross-dissolving over its context.
// Export dismisses the screen and, once it is gone, hands the configuration to `completion` on the
// main queue; Cancel dismisses it and calls nothing. Neither does anything once `presenter` is gone.
void presentAdvancedExport(UIKit::UIViewController& presenter, bool showAudioOptions, bool showExtractAudio,
                           std::function<void(std::shared_ptr<OVExportConfiguration>)> completion);

} // namespace OVBasePackage
