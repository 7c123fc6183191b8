#include "Velmora_Pro/MainScreen/MainViewController.h"

#include "Foundation/Log.h"
#include "Foundation/UserDefaults.h"
#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"
#include "UIKit/Application/UIApplication.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/MainScreen/GainScale.h"
#include "Velmora_Pro/MainScreen/MainScreenIcons.h"
#include "Velmora_Pro/MainScreen/MainScreenSettings.h"
#include "Velmora_Pro/MainScreen/PlaybackTime.h"
#include "Velmora_Pro/Meter/VolumeMeterView.h"
#include "Velmora_Pro/NowPlaying/OVAudioOverseeer.h"
#include "Velmora_Pro/Palette/UIColorPL.h"

#include <cmath>

using Foundation::NSLog;
using Foundation::stringWithFormat;
using namespace UIKit;
using namespace OVBasePackage;

namespace VelmoraPro {

namespace {
constexpr double progressInterval = 0.1;

std::string percentText(float gain) {
    return stringWithFormat("%.0f%%", double(gain) * 100);
}
} // namespace

bool MainViewController::isPlaying() const {
    return audioEngine_->isPlaying();
}

void MainViewController::togglePlayPause() {
    auto& engine = *audioEngine_;
    if (engine.isTransportHeld())
        return;
    if (isPlaying()) {
        engine.pause();
    } else {
        if (!timer)
            startProgressTimer();
        engine.play();
    }
    OVAudioOverseeer::refreshNowPlaying();
    updatePlayPauseButton();
}

void MainViewController::startProgressTimer() {
    const auto weak = weakSelf();
    timer = Foundation::Timer::scheduledTimer(progressInterval, true, [weak](Foundation::Timer&) {
        if (auto self = weak.lock())
            self->updateProgress();
    });
}

void MainViewController::updatePlayPauseButton() {
    const double size = playPauseButton->frame().size.height * 0.75;
    const bool playing = isPlaying();
    playPauseButton->setImage(MainScreenIcons::image(playing ? MainScreenIcons::pause : MainScreenIcons::play,
                                                     size > 0 ? size : 48));
    updateMeter();
    OVAudioOverseeer::refreshNowPlaying();
}

void MainViewController::stopPlayback() {
    audioEngine_->stop();
    updatePlayPauseButton();
    OVAudioOverseeer::refreshNowPlaying();
    holdScreenAwake(false);
}

void MainViewController::holdScreenAwake(bool held) {
    holdsScreenAwake_ = held;
    UIApplication::shared().setIdleTimerDisabled(held);
}

void MainViewController::retakeScreenAwake() {
    if (holdsScreenAwake_)
        UIApplication::shared().setIdleTimerDisabled(true);
}

void MainViewController::playerDidFinish() {
    auto& engine = *audioEngine_;
    // This handler stands in for the engine's own end-of-file handling, so it posts its event too.
    engine.updateCurrentTime(0);
    engine.notifySubscribers(OVAudioEngineEvent::playbackCompleted);
    updatePlayPauseButton();
    OVAudioOverseeer::refreshNowPlaying();
}

void MainViewController::updateMeter() {
    // The tap keeps its last reading once the player stops feeding it.
    const bool playing = isPlaying();
    volumeMeter->setLeftVolume(playing ? audioEngine_->leftAmplitude() : 0);
    volumeMeter->setRightVolume(playing ? audioEngine_->rightAmplitude() : 0);
}

void MainViewController::updateProgress() {
    updateMeter();
    auto& engine = *audioEngine_;
    // The player keeps the last file it played; with no file selected it has nothing to show.
    if (!engine.isLoaded() || !selectedAudioFile_)
        return;
    const double duration = engine.duration();
    if (!progressSlider->isTouchInside() && duration > 0)
        progressSlider->setValue(float(engine.currentTime()) / float(duration));
    updateTimeLabels();
}

void MainViewController::updateTimeLabels() {
    const double duration = audioEngine_->duration();
    const bool hours = duration >= 3600;
    progressLabel->setText(playbackTimeText(float(audioEngine_->currentTime()), hours));
    durationLabel->setText(playbackTimeText(float(duration), hours));
}

void MainViewController::sliderStartDrag() {
    if (isPlaying()) {
        shouldResume = true;
        audioEngine_->pause();
    } else {
        shouldResume = false;
    }
}

void MainViewController::sliderValueChanged() {
    auto& engine = *audioEngine_;
    if (engine.isLoaded()) {
        engine.updateCurrentTime(engine.duration() * double(progressSlider->value()));
        // Paused, no timer may be running yet: the time shown follows the slider at once.
        updateTimeLabels();
    }
    OVAudioOverseeer::refreshNowPlaying();
}

void MainViewController::sliderStopDrag() {
    if (shouldResume)
        audioEngine_->play();
    updatePlayPauseButton();
}

void MainViewController::gainSliderChanged() {
    const float v = gainSlider->value();
    const float left = GainScale::gain(v, maxLeftGain), right = GainScale::gain(v, maxRightGain);
    gainSlider->thumbTextLabel().setText(percentText(left));
    if (gainSlider->isEnabled()) {
        tmpLeftGainStorage = left;
        tmpRightGainStorage = right;
    }
    if (!audioEngine_->setOutputGain(left, right))
        return;
    Foundation::UserDefaults::standard().setDouble(MainScreenSettings::lastSelectedGain, double(v));
}

void MainViewController::restoreGainSlider(bool reactivate) {
    gainSlider->setEnabled(true);
    gainSlider->thumbTextLabel().setText(percentText(tmpLeftGainStorage));
    gainSlider->setValue(GainScale::sliderValue(tmpLeftGainStorage, maxLeftGain));
    gainSliderChanged();
    activeFilterIndex = NSNotFound;
    if (reactivate) {
        activateFrontFilter(true);
        audioEngine_->restoreEffects();
    }
    styleBypassInactive();
}

void MainViewController::bypassPressed() {
    gainSlider->setEnabled(false);
    const float v = gainSlider->value();
    tmpLeftGainStorage = GainScale::gain(v, maxLeftGain);
    tmpRightGainStorage = GainScale::gain(v, maxRightGain);
    gainSlider->thumbTextLabel().setText(percentText(1));
    gainSlider->setValue(0.5f);
    gainSliderChanged();
    gainSlider->thumbTextLabel().setText("");
    gainSlider->setValue(0);
    activeFilterIndex = NSNotFound;
    NSLog("Bypass all");
    audioEngine_->bypassAll();
    styleBypassActive();
}

void MainViewController::bypassReleased() {
    restoreGainSlider(true);
}

void MainViewController::styleBypassActive() {
    bypassButton->setTitleColor(UIColor::whiteColor());
    bypassButton->layer().setBorderWidth(0);
    bypassButton->setBackgroundColor(UIColorPL::accentColor());
}

void MainViewController::styleBypassInactive() {
    bypassButton->setTitleColor(UIColor::darkGrayColor());
    bypassButton->layer().setBorderWidth(1);
    bypassButton->layer().setBorderColor(UIColor::darkGrayColor());
    bypassButton->setBackgroundColor(UIColor::whiteColor());
}

} // namespace VelmoraPro
