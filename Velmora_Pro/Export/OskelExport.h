#pragma once

#include "Foundation/URL.h"
#include "OVBasePackage/Engine/ExportSession.h"
#include "Velmora_Pro/Export/ExportTypes.h"

#include <memory>
#include <optional>

// Handing the mastered sound to the sibling application OSKEL: "Generating Audio" over the main
// screen while the loaded file is rendered to M4A (and, for a reel, cut to its span and faded),
// then a copy of the file that stays until the next start goes to the OSKEL hand-off. Every
// outcome takes the overlay down and brings the engine back; a failure shows one alert. The
// overlay's Cancel stops the render, and nothing of it is handed over or left.
namespace VelmoraPro {

class MainViewController;

// The main screen's side: the overlay, then a second later the render on the user-interactive
// queue. Without options the whole render is handed over. Main thread.
void startOskelExport(MainViewController& screen, std::optional<VideoExportOptions> options);

// Renders the file `source` names through the engine `session` holds and prepares it for OSKEL; the
// steps the user sees are posted to the main queue for `screen`. Runs on a background queue.
void exportForOskel(const std::weak_ptr<MainViewController>& screen, OVBasePackage::ExportSession& session,
                    const std::optional<Foundation::URL>& source,
                    const std::optional<VideoExportOptions>& options);

// The main-queue steps.
void oskelAudioFailed(MainViewController& screen);
void sendToOskel(MainViewController& screen, const Foundation::URL& url);
void handOffToOskel(MainViewController& screen, const Foundation::URL& url);

} // namespace VelmoraPro
