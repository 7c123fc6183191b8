#include "Velmora_Pro/MainScreen/MainViewController.h"

#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/NowPlaying/OVAudioOverseeer.h"

#include <utility>

namespace VelmoraPro {

void MainViewController::prepareForExport() {
    if (timer)
        timer->invalidate();
    timer.reset();
    exportSession_ = std::make_unique<OVBasePackage::ExportSession>(session_->engine());
    OVAudioOverseeer::refreshNowPlaying();
}

void MainViewController::exportRendered() {
    exportSession_.reset();
    OVAudioOverseeer::refreshNowPlaying();
    if (std::exchange(handedOverDuringExport_, false) && importedFileToProcess_)
        handleAudioImport(*importedFileToProcess_);
}

void MainViewController::resumeAfterExport() {
    session_->engine().reactivateEngine();
    updatePlayPauseButton();
    updateProgress();
    session_->applyOptimalGains();
    activateFrontFilter(true);
    gainSliderChanged();
    session_->engine().restoreEffects();
}

} // namespace VelmoraPro
