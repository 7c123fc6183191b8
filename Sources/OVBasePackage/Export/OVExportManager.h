#pragma once

#include "OVBasePackage/Export/OVExportConfiguration.h"

#include <functional>
#include <memory>
#include <vector>

namespace UIKit {
class UIViewController;
}

namespace OVBasePackage {

class OVAudioEngine;

// A ready-made choice of video export settings for a host screen: an action sheet of export
// presets, a second sheet for the container where a preset needs one, and the advanced export
// screen for everything else. The choice ends in a configuration handed to the completion on the
// main thread; cancelling anywhere calls nothing. Rendering is the caller's business.
class OVExportManager {
public:
    using Completion = std::function<void(std::shared_ptr<OVExportConfiguration>)>;

    // Which entries the sheet offers; the sheet keeps its own order whatever the order here.
    std::vector<OVExportPresets> exportPresets = {OVExportPresets::original, OVExportPresets::compressed,
                                                  OVExportPresets::duck3db, OVExportPresets::extractAudio,
                                                  OVExportPresets::advanced};
    bool showExtractAudioInAdvancedExport = true;
    bool showAudioOptionsInAdvancedExport = true;

    // Presents the preset sheet on `presenter`. The engine is the caller's and is not used.
    void initiateVideoExportFlow(UIKit::UIViewController& presenter,
                                 const std::shared_ptr<OVAudioEngine>& engine, Completion completion) const;
};

} // namespace OVBasePackage
