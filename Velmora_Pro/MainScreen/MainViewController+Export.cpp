#include "Velmora_Pro/MainScreen/MainViewController.h"

#include "Velmora_Pro/Engine/VLAudioEngine.h"

#include <utility>

namespace VelmoraPro {

void MainViewController::prepareForExport() {
    if (timer)
        timer->invalidate();
    timer.reset();
    exportRendering_ = true;
}

void MainViewController::exportRendered() {
    exportRendering_ = false;
    if (std::exchange(handedOverDuringExport_, false) && importedFileToProcess_)
        handleAudioImport(*importedFileToProcess_);
}

void MainViewController::resumeAfterExport() {
    auto& engine = *audioEngine_;
    engine.reactivateEngine();
    updatePlayPauseButton();
    updateProgress();
    if (engine.preGainBooster) {
        engine.preGainBooster->setLeftGain(optimalLeftGain);
        engine.preGainBooster->setRightGain(optimalRightGain);
    }
    activateFrontFilter(true);
    gainSliderChanged();
    engine.restoreEffects();
}

} // namespace VelmoraPro
