#pragma once

#include "Foundation/Error.h"
#include "Foundation/URL.h"
#include "Velmora_Pro/Export/ExportCancel.h"
#include "Velmora_Pro/Export/ExportTypes.h"

#include <memory>
#include <optional>

// The end of a reel or video export, on the main queue: the render cut to the chosen span and
// faded when that is asked, then made into a video of the chosen picture, then the after-export
// screen with both files. Every failure takes the overlay down, says what went wrong in one alert
// and brings the main screen's engine back. The export's cancel stops whichever step runs; a
// cancelled export leaves none of its files and an earlier video as it was.
namespace VelmoraPro {

class MainViewController;
class VLAudioEngine;

// Whether the render must be cut: a span that starts later, fades, or a span shorter than the
// loaded file of `fileDuration` seconds. A span without a positive length is no span.
bool videoNeedsTrim(const VideoExportOptions& options, double fileDuration);

// The video branch of the export's completion, with the render and the screen's options.
void finishVideoExport(MainViewController& screen, const Foundation::URL& render,
                       const VideoExportOptions& options, const std::shared_ptr<ExportCancel>& cancel);

// "Generating Video" over the screen, with a Cancel that stops the video maker, while the video
// maker makes the video of the options' picture with `audioURL`.
void makeVideo(MainViewController& screen, const Foundation::URL& audioURL, const VideoExportOptions& options,
               const std::shared_ptr<ExportCancel>& cancel);

// The video maker's completion.
void videoMakerFinished(MainViewController& screen, bool success,
                        const std::optional<Foundation::URL>& videoURL,
                        const std::optional<Foundation::Error>& error, const Foundation::URL& audioURL,
                        const std::shared_ptr<ExportCancel>& cancel);

} // namespace VelmoraPro
