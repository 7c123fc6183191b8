#include "Velmora_Pro/Export/OskelExport.h"

#include "Foundation/AppFolders.h"
#include "Foundation/Bundle.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/FileManager.h"
#include "Foundation/FreeFileName.h"
#include "Foundation/Log.h"
#include "OVBasePackage/UI/Overlays/OVAlert.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"
#include "Share/SiblingShares.h"
#include "Velmora_Pro/Export/ExportFiles.h"
#include "Velmora_Pro/Export/ExportFlow.h"
#include "Velmora_Pro/Export/ExportWork.h"
#include "Velmora_Pro/Export/TrimAndFade.h"
#include "Velmora_Pro/MainScreen/MainViewController.h"
#include "Velmora_Pro/Sharing/AfterExport.h"

namespace VelmoraPro {

using namespace OVBasePackage;

using Foundation::DispatchQueue;
using Foundation::NSLocalizedString;
using Foundation::NSLog;

namespace {

constexpr double renderStartDelay = 1.0;

// Runs `step` on the main queue with the screen, when it is still there.
void onMain(const std::weak_ptr<MainViewController>& screen, std::function<void(MainViewController&)> step) {
    DispatchQueue::main().async([screen, step = std::move(step)] {
        if (auto self = screen.lock())
            step(*self);
    });
}

// The render and the trim are work files that the next export replaces; what is handed over (and
// so put on the desktop's clipboard) is a copy of its own, which stays until the next start
// empties the temporary folder. Nothing, with a log line, when it cannot be made.
std::optional<Foundation::URL> keptForHandOff(const Foundation::URL& work) {
    std::string refusal;
    const auto folder = Foundation::openAppFolder(Foundation::AppFolder::handedOver, &refusal);
    Foundation::Error error;
    const auto kept = folder ? Foundation::copyUnderFreeName(work, Foundation::URL::fileURL(folder->string()),
                                                             "Velmora." + work.pathExtension(), &error)
                             : std::nullopt;
    if (!kept)
        NSLog("The audio cannot be kept for the hand-off: " +
              (folder ? error.localizedDescription : refusal));
    return kept;
}

void endWithoutHandOff(MainViewController& screen) {
    ov_hideLoadingOverlay(screen, false);
    screen.resumeAfterExport();
}

} // namespace

void startOskelExport(MainViewController& screen, std::optional<VideoExportOptions> options) {
    NSLog("Beginning oskel export");
    const auto cancel = std::make_shared<ExportCancel>();
    ov_showLoadingOverlay(screen, NSLocalizedString("Generating Audio"), true,
                          exportCancelAction(screen, cancel));
    screen.prepareForExport();
    // The recording's state is read here, on the main thread, and travels with the request; the
    // session, and with it the engine the render drives, is held until the render has finished.
    const auto recording = screen.session().shared_from_this();
    const auto source = recording->selectedFile();
    const std::weak_ptr<MainViewController> weak =
        std::static_pointer_cast<MainViewController>(screen.shared_from_this());
    DispatchQueue::main().asyncAfter(
        renderStartDelay, [weak, recording, source, options = std::move(options), cancel] {
            auto self = weak.lock();
            if (!self)
                return recording->exportRendered();
            DispatchQueue::global(Foundation::QualityOfService::userInteractive)
                .async([self = std::move(self), weak, recording, source, options, cancel]() mutable {
                    const ExportWork::Running running(cancel);
                    exportForOskel(weak, recording->exportSession(), source, options);
                    // The screen and the session are let go on the main thread only.
                    DispatchQueue::main().async([self = std::move(self), recording = std::move(recording)] {
                        recording->exportRendered();
                    });
                });
        });
}

void exportForOskel(const std::weak_ptr<MainViewController>& screen, ExportSession& session,
                    const std::optional<Foundation::URL>& source,
                    const std::optional<VideoExportOptions>& options) {
    OVExportConfiguration configuration;
    configuration.mode = OVExportMode::audio;
    configuration.audioFormat = OVExportAudioFormat::m4a;
    const auto file = renderExport(configuration, session, source, screen);
    if (file && ExportWork::isCancelled()) {
        Foundation::FileManager::defaultManager().removeItem(file->url());
        return onMain(screen, endWithoutHandOff);
    }
    if (!file) {
        // The render has told the user why in its own alert; a second one would only repeat it.
        NSLog("no url");
        return onMain(screen, endWithoutHandOff);
    }
    const auto url = Foundation::URL::fromString(file->url().absoluteString());
    if (!url) {
        NSLog("no url");
        return onMain(screen, oskelAudioFailed);
    }
    NSLog("Starting export");
    if (!options)
        return onMain(screen, [url = *url](MainViewController& self) { sendToOskel(self, url); });

    const Foundation::URL trimmed = ExportFiles::trimmedOutput();
    Foundation::FileManager::defaultManager().removeItem(trimmed);
    trimAndFade(*url, trimmed, options->fadeIn, options->fadeOut, options->startTime, options->duration,
                [screen](bool success, std::optional<Foundation::URL> result,
                         std::optional<Foundation::Error> error) {
                    auto self = screen.lock();
                    if (!self)
                        return;
                    if (success && result)
                        return sendToOskel(*self, *result);
                    if (error)
                        NSLog("The trim failed: " + error->localizedDescription);
                    ov_hideLoadingOverlay(*self, false);
                    ov_createAlertView(*self, NSLocalizedString("Something went wrong while trimming the "
                                                                "audio. Please retry your export."));
                    self->resumeAfterExport();
                });
}

void oskelAudioFailed(MainViewController& screen) {
    NSLog("Failed to generate audio");
    ov_hideLoadingOverlay(screen, false);
    ov_createAlertView(screen, NSLocalizedString("Failed to generate audio"),
                       NSLocalizedString("Failed to generate audio. Please retry."));
    screen.resumeAfterExport();
}

void sendToOskel(MainViewController& screen, const Foundation::URL& url) {
    NSLog("Sending to oskel: " + url.absoluteString());
    const std::weak_ptr<MainViewController> weak =
        std::static_pointer_cast<MainViewController>(screen.shared_from_this());
    const auto kept = keptForHandOff(url);
    if (!kept)
        return onMain(weak, oskelAudioFailed);
    onMain(weak, [kept = *kept](MainViewController& self) { handOffToOskel(self, kept); });
}

void handOffToOskel(MainViewController& screen, const Foundation::URL& url) {
    const auto handed = Foundation::URL::fromString(url.absoluteString());
    ov_hideLoadingOverlay(screen, false);
    const std::string extension = handed ? handed->pathExtension() : "m4a";
    if (handed)
        Share::OskelShare::sharedInstance().addSoundFromURL(
            *handed, "Velmora." + extension,
            std::static_pointer_cast<MainViewController>(screen.shared_from_this()));
    screen.resumeAfterExport();
}

} // namespace VelmoraPro
