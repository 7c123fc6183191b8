#pragma once

#include "Foundation/URL.h"

#include <functional>
#include <memory>

// The steps after a finished export: the after-export screen over the main screen, and the main
// screen and engine brought back when it closes. Main thread.
namespace VelmoraPro {

class MainViewController;

// The transcription service knows this application by this identifier.
inline constexpr const char* transcriptionAppId = "velmora_pro";

// Stops playback, counts the export and presents the audio after-export screen for `file`.
void presentAudioPublishedAfterExport(const Foundation::URL& file, MainViewController& screen);

// The after-export screen's close handler: "Loading Project" over the main screen while the engine
// restarts and the screen's playback state, preset, gain and effects are applied again. Does
// nothing once the screen is gone.
std::function<void()> restoreAfterPublishing(std::weak_ptr<MainViewController> screen);

// The engine restarted and the screen's state applied to it again, without an overlay: what every
// export ends with, whether it succeeded or not.
void restoreMainScreen(MainViewController& screen);

} // namespace VelmoraPro
