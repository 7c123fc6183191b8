#pragma once

#include <memory>

namespace VelmoraPro {

class MainViewController;
class VLAudioEngine;

class ReelExportViewController;

// The main screen's three handlers of the reel and video screen, each holding the main screen
// weakly: cancel dismisses it; the completion dismisses it and starts the video export; the OSKEL
// handler dismisses it and hands the sound to OSKEL, with the span only from the reel segue.
void installReelExportHandlers(ReelExportViewController& reelScreen, std::weak_ptr<MainViewController> screen,
                               bool fromReelSegue);

} // namespace VelmoraPro
