/*
 * Wires the reel screen's callbacks to the main screen. Each callback locks its weak pointer first
 * and does nothing when the main screen is gone. The two completions dismiss at once but start
 * their export from a new main-queue task, which has to lock the pointer again because the screen
 * may go in between.
 */
#include "Velmora_Pro/Export/ReelExportHandlers.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "Velmora_Pro/Export/ExportFlow.h"
#include "Velmora_Pro/Export/OskelExport.h"
#include "Velmora_Pro/MainScreen/MainViewController.h"
#include "Velmora_Pro/ReelExport/ReelExportViewController.h"

namespace VelmoraPro {

using Foundation::DispatchQueue;
using Foundation::NSLog;

void installReelExportHandlers(ReelExportViewController& reelScreen, std::weak_ptr<MainViewController> screen,
                               bool fromReelSegue) {
    reelScreen.cancelHandler = [screen] {
        auto self = screen.lock();
        if (!self)
            return;
        NSLog("Canceled");
        self->dismiss(true);
    };
    reelScreen.completionHandler = [screen](const VideoExportOptions& options) {
        auto self = screen.lock();
        if (!self)
            return;
        self->dismiss(true);
        // The task captures the weak pointer, not self, so waiting in the queue does not keep the
        // screen alive; the options are copied because the reference is only good during the call.
        DispatchQueue::main().async([screen, options] {
            if (auto self = screen.lock())
                startExport(*self,
                            {ExportType::video, 44100, Mp3Type::standard, WAVType::standard, 2, options});
        });
    };
    reelScreen.oskelCompletionHandler = [screen, fromReelSegue](const VideoExportOptions& options) {
        auto self = screen.lock();
        if (!self)
            return;
        NSLog("oskel completion handler triggered");
        self->dismiss(true);
        DispatchQueue::main().async([screen, options, fromReelSegue] {
            if (auto self = screen.lock())
                startOskelExport(*self, fromReelSegue ? std::optional(options) : std::nullopt);
        });
    };
}

} // namespace VelmoraPro
