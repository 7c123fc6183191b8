/*
 * Stops the progress timer and readies the session for an export; afterwards it reactivates the
 * engine first, then refreshes the transport and reapplies gains, filter and effects.
 */
#include "Velmora_Pro/MainScreen/MainViewController.h"

#include "Velmora_Pro/Engine/VLAudioEngine.h"

namespace VelmoraPro {

void MainViewController::prepareForExport() {
    if (timer)
        timer->invalidate();
    timer.reset();
    session_->prepareForExport();
}

void MainViewController::resumeAfterExport() {
    session_->engine().reactivateEngine();
    updatePlayPauseButton();
    updateProgress();
    session_->applyOptimalGains();
    activateFrontFilter(true);
    gainSliderChanged();
    session_->restoreEffects();
}

} // namespace VelmoraPro
