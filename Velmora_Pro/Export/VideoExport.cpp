/*
 * Carries a finished audio render through to a published video in a chain of callbacks.
 * finishVideoExport either hands the render straight to makeVideo or has it trimmed first, and
 * videoMakerFinished then ends in the after-export screen, a cancelled export or a failure alert.
 * The shared ExportCancel travels through all the steps: it holds the temporary files and tells
 * whether Cancel was pressed. Callbacks hold the screen weakly, so an export under way does not
 * keep it alive.
 */
#include "Velmora_Pro/Export/VideoExport.h"

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "OVBasePackage/UI/Overlays/OVAlert.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/Export/ExportFiles.h"
#include "Velmora_Pro/Export/ExportFlow.h"
#include "Velmora_Pro/Export/TrimAndFade.h"
#include "Velmora_Pro/MainScreen/MainViewController.h"
#include "Velmora_Pro/Sharing/AfterExport.h"
#include "Velmora_Pro/VideoMaker/VideoMaker.h"

#include <cmath>

namespace VelmoraPro {

using namespace OVBasePackage;

using Foundation::NSLocalizedString;
using Foundation::NSLog;

namespace {

// Both texts go through NSLocalizedString when shown, so they are also the lookup keys; rewording
// one here means changing its key in the translations.
const char* const trimFailedMessage =
    "Something went wrong while trimming the audio. Please retry your export.";
const char* const videoFailedMessage = "Something went wrong. Please retry your export.";

// The screen must already be owned by a shared_ptr, otherwise shared_from_this throws.
std::weak_ptr<MainViewController> weakScreen(MainViewController& screen) {
    return std::static_pointer_cast<MainViewController>(screen.shared_from_this());
}

// A failure after the render: the render and its cut gone, the overlay down, one alert, the engine
// back.
void showFailure(MainViewController& screen, ExportCancel& cancel,
                 const std::optional<Foundation::Error>& error, const char* fallback) {
    cancel.removeTemporaryFiles();
    ov_hideLoadingOverlay(screen, false);
    // An error's own description wins; the fallback is only for failures that arrive without an
    // error.
    ov_createAlertView(screen, error ? error->localizedDescription : NSLocalizedString(fallback));
    screen.resumeAfterExport();
}

} // namespace

bool videoNeedsTrim(const VideoExportOptions& options, double fileDuration) {
    // An infinite, NaN, zero or negative duration means no span, and then even requested fades
    // cause no cut.
    const bool hasSpan = std::isfinite(options.duration) && options.duration > 0;
    if (!hasSpan)
        return false;
    // With a start of 0, no fades and a duration of 30, a 45-second file is cut and a 30-second
    // file is used as it is.
    return options.startTime > 0 || options.fadeIn || options.fadeOut || fileDuration > options.duration;
}

void finishVideoExport(MainViewController& screen, const Foundation::URL& render,
                       const VideoExportOptions& options, const std::shared_ptr<ExportCancel>& cancel) {
    // Registered before the cancel check, so the render is already among the files to clean up
    // whichever way the export ends.
    cancel->addTemporaryFile(render);
    if (cancel->requested())
        return endCancelledExport(screen, *cancel);
    if (!videoNeedsTrim(options, screen.session().engine().duration())) {
        // The whole render, its extra seconds at the end included.
        makeVideo(screen, render, options, cancel);
        return;
    }
    const Foundation::URL trimmed = ExportFiles::trimmedOutput();
    // Clears the output path first, so that a file found there later comes from this trim.
    Foundation::FileManager::defaultManager().removeItem(trimmed);
    // Registered before the trim starts, so a half-written cut is also removed on failure.
    cancel->addTemporaryFile(trimmed);
    trimAndFade(render, trimmed, options.fadeIn, options.fadeOut, options.startTime, options.duration,
                [weak = weakScreen(screen), options, cancel](bool success, std::optional<Foundation::URL> url,
                                                             std::optional<Foundation::Error> error) {
                    // With the screen gone the chain stops here: no video is made and no alert
                    // appears.
                    auto self = weak.lock();
                    if (!self)
                        return;
                    // Cancel is checked before success, so a cut that completes after Cancel was
                    // pressed is not made into a video.
                    if (cancel->requested())
                        endCancelledExport(*self, *cancel);
                    else if (success && url)
                        makeVideo(*self, *url, options, cancel);
                    else
                        showFailure(*self, *cancel, error, trimFailedMessage);
                });
}

void makeVideo(MainViewController& screen, const Foundation::URL& audioURL, const VideoExportOptions& options,
               const std::shared_ptr<ExportCancel>& cancel) {
    NSLog("url: " + audioURL.absoluteString());
    const auto& maker = VideoMaker::shared();
    ov_showLoadingOverlay(screen, NSLocalizedString("Generating Video"), true,
                          exportCancelAction(screen, cancel, [maker] { maker->cancel(); }));
    const std::weak_ptr<MainViewController> weak = weakScreen(screen);
    // Squeezes the video maker's 0 to 1 into the part of the bar the render left over. If
    // renderEndProgress were 0.8, a half-made video would show 0.8 + 0.2 * 0.5 = 0.9.
    maker->progressHandler = [weak](double progress) {
        if (auto self = weak.lock())
            ov_updateLoadingOverlayProgress(*self, renderEndProgress + (1 - renderEndProgress) * progress);
    };
    // The screen asks for a picture before it lets a video export start.
    if (!options.image) {
        // Goes through the normal completion because the overlay is already up and the temporary
        // files still have to be dealt with.
        videoMakerFinished(screen, false, std::nullopt, Foundation::Error{0, "The video has no picture."},
                           audioURL, cancel);
        return;
    }
    maker->generateVideo(*options.image, audioURL, {},
                         [weak, audioURL, cancel](bool success, std::optional<Foundation::URL> url,
                                                  std::optional<Foundation::Error> error) {
                             if (auto self = weak.lock())
                                 videoMakerFinished(*self, success, url, error, audioURL, cancel);
                         });
}

void videoMakerFinished(MainViewController& screen, bool success,
                        const std::optional<Foundation::URL>& videoURL,
                        const std::optional<Foundation::Error>& error, const Foundation::URL& audioURL,
                        const std::shared_ptr<ExportCancel>& cancel) {
    // Cancel counts only when no video was made; one that was completed despite a late Cancel is
    // still presented.
    if (!success && cancel->requested())
        return endCancelledExport(screen, *cancel);
    NSLog("Generated video");
    screen.session().retakeScreenAwake();
    // Success without a URL falls through to the failure path, as there is nothing to present.
    if (success && videoURL) {
        cancel->keepTemporaryFiles(); // the screen after the video can transcribe its sound
        ov_hideLoadingOverlay(screen, false);
        presentVideoPublishedAfterExport(*videoURL, audioURL, screen);
        return;
    }
    showFailure(screen, *cancel, error, videoFailedMessage);
}

} // namespace VelmoraPro
