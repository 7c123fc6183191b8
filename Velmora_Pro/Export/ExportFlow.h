#pragma once

#include "AVFoundation/AVAudioFile.h"
#include "Foundation/URL.h"
#include "OVBasePackage/Engine/ExportSession.h"
#include "OVBasePackage/Export/OVExportConfiguration.h"
#include "Velmora_Pro/Export/ExportCancel.h"
#include "Velmora_Pro/Export/ExportTypes.h"
#include "Velmora_Pro/Export/Mp3Encoding.h"
#include "Velmora_Pro/Export/RenderPipeline.h"

#include <functional>
#include <memory>
#include <optional>

// Rendering the loaded file through the mastering engine into the chosen format, with progress in
// the loading overlay, ending in the after-export screen or in a failure the user sees. Every
// outcome takes the loading overlay down and brings the engine back.
namespace VelmoraPro {

class MainViewController;

// The overlay fraction when the export starts; the render fills the overlay up to renderEnd.
inline constexpr double exportStartProgress = 0.02;
inline constexpr double renderEndProgress = 0.8;

// Shows "Exporting" with a Cancel, prepares the screen for the export and 0.2 s later renders on the
// user-interactive queue (a WAV or M4A render is then kept in Documents there), then finishes on
// the main queue. Main thread.
void startExport(MainViewController& screen, const ExportRequest& request);

// The Cancel of an export's overlay: asks `cancel`, runs `stopStage` (when given: it stops a stage
// that does not look at the cancel, the video maker) and says "Cancelling" until the work has
// stopped. Main thread.
std::function<void()> exportCancelAction(MainViewController& screen,
                                         const std::shared_ptr<ExportCancel>& cancel,
                                         std::function<void()> stopStage = {});

// The end of a cancelled export, once its work has stopped: its temporary files removed, the
// overlay down and the main screen back, without an alert. Main thread.
void endCancelledExport(MainViewController& screen, ExportCancel& cancel);

// Renders the loaded file of the engine `session` holds, as `source` names it, into the temporary folder and
// returns the render opened for reading, or nothing after posting the failure's alert to `screen`. The render
// file is written, and encoded, beside the render (an M4A's encoder fed under the headroom AAC
// needs); `follower`, when given, takes every block too (an encoder with its own headroom), and a
// failure of either stops both and leaves neither file. A follower's own failure is not posted: the
// caller reports it, and neither is a stop (by the exit or the export's cancel). The ducked
// pre-gain is restored on every way out. Only the session drives the engine's transport meanwhile.
// Runs on a background queue.
std::shared_ptr<AVFoundation::AVAudioFile>
renderExport(const OVBasePackage::OVExportConfiguration& configuration, OVBasePackage::ExportSession& session,
             const std::optional<Foundation::URL>& source, const std::weak_ptr<MainViewController>& screen,
             const std::shared_ptr<RenderStage>& follower = nullptr);

// The render's completion on the main queue: the after-export screen for a WAV or M4A file, the
// MP3 kept in Documents (off the main thread) for MP3, the failure overlay without a render, or the
// failure of the MP3's encoding, or for an export cancelled before it was complete, the main screen
// without an alert. Every way that does not reach the after-export screen resumes the main screen.
void finishExport(MainViewController& screen, const std::shared_ptr<AVFoundation::AVAudioFile>& file,
                  const ExportRequest& request, const Mp3Export& mp3 = {},
                  const std::shared_ptr<ExportCancel>& cancel = nullptr);

} // namespace VelmoraPro
