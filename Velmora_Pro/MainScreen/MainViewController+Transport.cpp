/*
 * Runs playback, the progress display, the output gain and the bypass. Whether the engine plays is
 * asked anew each time, so the play button and the meter are refreshed after transport actions. A
 * repeating timer moves the progress, while a drag of the slider pauses playback and shouldResume
 * remembers whether to go on. Gain changes pass through gainSliderChanged, which keeps the value
 * only while the slider is enabled; the bypass depends on that.
 */
#include "Velmora_Pro/MainScreen/MainViewController.h"

#include "Foundation/Log.h"
#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/MainScreen/GainScale.h"
#include "Velmora_Pro/MainScreen/MainScreenIcons.h"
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
    return session_->engine().isPlaying();
}

void MainViewController::togglePlayPause() {
    auto& engine = session_->engine();
    if (engine.isTransportHeld())
        return;
    if (isPlaying()) {
        engine.pause();
    } else {
        // A timer that exists is kept, so pausing and resuming does not stack up several.
        if (!timer)
            startProgressTimer();
        engine.play();
    }
    OVAudioOverseeer::refreshNowPlaying();
    updatePlayPauseButton();
}

void MainViewController::startProgressTimer() {
    const auto weak = weakSelf();
    // Fires ten times a second. The weak pointer lets the screen go away, and its destructor then
    // invalidates the timer.
    timer = Foundation::Timer::scheduledTimer(progressInterval, true, [weak](Foundation::Timer&) {
        if (auto self = weak.lock())
            self->updateProgress();
    });
}

void MainViewController::updatePlayPauseButton() {
    const double size = playPauseButton->frame().size.height * 0.75;
    const bool playing = isPlaying();
    // A button of height 80 gets an icon of 60. Before layout the height can be 0, and 48 is used
    // instead.
    playPauseButton->setImage(MainScreenIcons::image(playing ? MainScreenIcons::pause : MainScreenIcons::play,
                                                     size > 0 ? size : 48));
    updateMeter();
    OVAudioOverseeer::refreshNowPlaying();
}

void MainViewController::stopPlayback() {
    session_->stopPlayback();
    updatePlayPauseButton();
}

void MainViewController::updateMeter() {
    // The tap keeps its last reading once the player stops feeding it.
    const bool playing = isPlaying();
    volumeMeter->setLeftVolume(playing ? session_->engine().leftAmplitude() : 0);
    volumeMeter->setRightVolume(playing ? session_->engine().rightAmplitude() : 0);
}

void MainViewController::updateProgress() {
    updateMeter();
    auto& engine = session_->engine();
    // The player keeps the last file it played; with no file selected it has nothing to show.
    if (!engine.isLoaded() || !session_->selectedFile())
        return;
    const double duration = engine.duration();
    // The timer leaves the slider alone while it is being touched. A duration of 0 would mean
    // dividing by zero; 30 s of 120 s puts the slider at 0.25.
    if (!progressSlider->isTouchInside() && duration > 0)
        progressSlider->setValue(float(engine.currentTime()) / float(duration));
    updateTimeLabels();
}

void MainViewController::updateTimeLabels() {
    const double duration = session_->engine().duration();
    // The whole duration picks the format for both labels, so they match even in the first seconds
    // of a long file.
    const bool hours = duration >= 3600;
    progressLabel->setText(playbackTimeText(float(session_->engine().currentTime()), hours));
    durationLabel->setText(playbackTimeText(float(duration), hours));
}

// Has to run before sliderStopDrag, which reads shouldResume.
void MainViewController::sliderStartDrag() {
    if (isPlaying()) {
        shouldResume = true;
        session_->engine().pause();
    } else {
        shouldResume = false;
    }
}

void MainViewController::sliderValueChanged() {
    auto& engine = session_->engine();
    if (engine.isLoaded()) {
        // The slider gives a share of the duration: 0.5 in a file of 200 s seeks to 100 s.
        engine.updateCurrentTime(engine.duration() * double(progressSlider->value()));
        // Paused, no timer may be running yet: the time shown follows the slider at once.
        updateTimeLabels();
    }
    OVAudioOverseeer::refreshNowPlaying();
}

void MainViewController::sliderStopDrag() {
    if (shouldResume)
        session_->engine().play();
    updatePlayPauseButton();
}

void MainViewController::gainSliderChanged() {
    const float v = gainSlider->value();
    gainSlider->thumbTextLabel().setText(percentText(session_->outputGains(v).left));
    // A disabled slider means bypass: the value reaches the output but does not replace the gain
    // kept for later.
    if (gainSlider->isEnabled())
        session_->keepOutputGains(v);
    session_->setOutputGain(v);
}

// Brings back the kept gain. The slider is enabled before gainSliderChanged runs, so the restored
// value is kept again.
void MainViewController::restoreGainSlider(bool reactivate) {
    const float kept = session_->keptOutputGains().left;
    gainSlider->setEnabled(true);
    gainSlider->thumbTextLabel().setText(percentText(kept));
    gainSlider->setValue(GainScale::sliderValue(kept, session_->maximumGains().left));
    gainSliderChanged();
    session_->forgetActiveFilter();
    if (reactivate) {
        activateFrontFilter(true);
        session_->restoreEffects();
    }
    styleBypassInactive();
}

void MainViewController::bypassPressed() {
    // Disabled before its value is moved, or gainSliderChanged would keep the bypass position as
    // the user's own.
    gainSlider->setEnabled(false);
    session_->keepOutputGains(gainSlider->value());
    gainSlider->thumbTextLabel().setText(percentText(1));
    gainSlider->setValue(0.5f);
    gainSliderChanged();
    // From here on only the look changes: gainSliderChanged is not called again, so the output
    // stays at what 0.5 gave.
    gainSlider->thumbTextLabel().setText("");
    gainSlider->setValue(0);
    session_->bypassAll();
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
