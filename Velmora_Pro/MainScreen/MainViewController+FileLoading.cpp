/*
 * Carries a selected audio file through analysis and player construction to a usable screen, or
 * returns the screen to its empty state. setSelectedAudioFile starts the chain, and each later
 * stage is reached through a callback. The loading overlay and the delayed player construction
 * compare the load generation they captured with the session's, so leftovers of an earlier load do
 * nothing. When no player can be built, the session's fallback file is loaded, or without one the
 * selection is cleared.
 */
#include "Velmora_Pro/MainScreen/MainViewController.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/MainScreen/PlaybackTime.h"
#include "Velmora_Pro/NowPlaying/OVAudioOverseeer.h"
#include "WaveformKit/WaveformPlotView.h"

using Foundation::NSLog;
using Foundation::stringWithFormat;
using Foundation::URL;
using namespace UIKit;
using namespace OVBasePackage;

namespace VelmoraPro {

namespace {
constexpr double fadeDuration = 0.3;
constexpr double playerDelay = 1.0;
constexpr const char* unsupportedFormatMessage =
    "The Audio File could not be processed. Most likely the format is not supported.";
constexpr const char* playerNotStartedMessage =
    "Somehow the audio player could not be started. Please try to reload your audio file.";
} // namespace

// A refused file leaves the views as they are and only raises the alert. Passing nullopt empties
// the screen through fileChanged and starts no analysis.
void MainViewController::setSelectedAudioFile(std::optional<URL> url) {
    if (const auto refusal = session_->select(url))
        return reportFailedLoad(refusal->title, *url, refusal->reason);
    fileChanged();
    if (session_->selectedFile())
        processAudioFile();
}

void MainViewController::reportFailedLoad(const std::string& title, const URL& url,
                                          const std::string& reason) {
    const auto weak = weakSelf();
    // Read now rather than when the alert is shown, so the alert stays tied to the load that
    // failed even if another starts in between.
    const auto generation = session_->loadGeneration();
    const std::string message =
        std::string(unsupportedFormatMessage) + "\n\n" + url.lastPathComponent() + ": " + reason;
    Foundation::DispatchQueue::main().async([weak, title, generation, message] {
        if (auto self = weak.lock())
            self->presentCloseAlert(title, message, generation, nullptr);
    });
}

// Switches the views between the empty and the loaded state. Cards and toolbar are not activated
// here for a new file: playerSetupFinished does that once the player exists.
void MainViewController::fileChanged() {
    if (!session_->selectedFile()) {
        importTutorialView->setHidden(false);
        stopPlayback();
        setCardsActive(false);
        setToolbarActive(false);
        clearFileViews();
        return;
    }

    const URL url = *session_->selectedFile();
    NSLog("New Audio File Set: " + url.absoluteString());

    importTutorialView->setHidden(true);
    toolbar->setUserInteractionEnabled(true);
    // However the file came (a relaunch reopens the last one), it can be exported and another opened.
    showWorkButtons();
    // The layout is marked dirty before the animation and forced inside it, so frame changes
    // animate together with the alphas.
    view().setNeedsLayout();
    UIView::animate(fadeDuration, [this] {
        exportButton->setAlpha(1);
        restartButton->setAlpha(1);
        waveFormBar->setAlpha(1);
        toolbar->setAlpha(1);
        playPauseButton->setAlpha(1);
        playPauseButton->setUserInteractionEnabled(true);
        view().layoutIfNeeded();
    });
    showCustomEditorButtons();
    songLabel->setText(url.lastPathComponent());
}

void MainViewController::clearFileViews() {
    songLabel->setText("");
    waveFormBar->setAlpha(0);
    plot->updateBuffer(nullptr, 0);
    progressSlider->setValue(0);
    progressLabel->setText(playbackTimeText(0, false));
    durationLabel->setText(playbackTimeText(0, false));
}

void MainViewController::processAudioFile() {
    const auto weak = weakSelf();
    const auto generation = session_->loadGeneration();
    // A newer load may have begun by the time the main queue gets here; its generation differs,
    // and the overlay of the old one is not shown.
    Foundation::DispatchQueue::main().async([weak, generation] {
        auto self = weak.lock();
        if (self && self->session_->loadGeneration() == generation)
            ov_showLoadingOverlay(*self, "Analyzing Audio", false);
    });
    session_->analyse([weak] {
        if (auto self = weak.lock())
            self->audioProcessingCompleted();
    });
}

// Makes the plot transparent for the time the player is set up; the new points are handed over in
// showWaveform, at the end of the chain.
void MainViewController::audioProcessingCompleted() {
    progressSlider->setValue(0);
    plot->waveformLayer().setOpacity(0);
    const auto weak = weakSelf();
    setupPlayer([weak] {
        if (auto self = weak.lock())
            self->playerSetupFinished();
    });
}

// A load already cancelled returns before stopPlayback, so it does not interrupt what is playing.
// When a load is dropped here or during the delay, the completion does not run.
void MainViewController::setupPlayer(std::function<void()> completion) {
    if (session_->loadingCancelled())
        return;
    stopPlayback();
    // Asked again because the load may have been cancelled while playback was being stopped.
    if (session_->loadingCancelled())
        return;
    const auto weak = weakSelf();
    const auto generation = session_->loadGeneration();
    Foundation::DispatchQueue::main().asyncAfter(
        playerDelay, [weak, generation, completion = std::move(completion)] {
            auto self = weak.lock();
            if (self && self->session_->loadGeneration() == generation)
                self->constructPlayer(completion);
        });
}

// A cancelled setup ends quietly and a built one runs the completion. Any other result raises an
// alert and then either loads the fallback file or, without one, still runs the completion, which
// takes the loading overlay down.
void MainViewController::constructPlayer(std::function<void()> completion) {
    const std::function<void(MainViewController&)> clearSelection = [](MainViewController& self) {
        self.setSelectedAudioFile(std::nullopt);
    };
    if (!session_->selectedFile()) {
        presentCloseAlert("Could not create Audio Player",
                          "Somehow the audio file could not be found. Please try to reload your audio file.",
                          session_->loadGeneration(), clearSelection);
        return;
    }
    const auto setup = session_->buildPlayer();
    if (setup == RecordingSession::PlayerSetup::cancelled)
        return;
    if (setup == RecordingSession::PlayerSetup::built) {
        updatePlayPauseButton();
        if (completion)
            completion();
        return;
    }
    // Kept in a local because setSelectedAudioFile changes the session, and the comparison after
    // it needs the file that was asked for.
    const auto fallback = session_->fallbackFile();
    presentCloseAlert(setup == RecordingSession::PlayerSetup::notLoaded ? "Could not create Audio Player"
                                                                        : "Could not construct Audio Player",
                      playerNotStartedMessage, session_->loadGeneration(),
                      fallback ? nullptr : clearSelection);
    if (fallback) {
        // The file before is loaded again as it was loaded first; the alert says what went wrong.
        setSelectedAudioFile(fallback);
        if (session_->selectedFile() != fallback) { // the file before cannot be read any more either
            setSelectedAudioFile(std::nullopt);
            // No player setup follows on this path to hide the overlay, so it is hidden here.
            ov_hideLoadingOverlay(*this, true);
        }
        return;
    }
    updatePlayPauseButton();
    if (completion)
        completion();
}

// Gains and the front filter are applied before the controls fade in. The waveform and the removal
// of the overlay wait for the end of the fade.
void MainViewController::playerSetupFinished() {
    NSLog("Finished setting up audio player");
    applyOptimalGains();
    activateFrontFilter(true);
    const auto weak = weakSelf();
    UIView::animate(
        fadeDuration,
        [this] {
            setCardsActive(true);
            setToolbarActive(true);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            self->showWaveform();
            ov_hideLoadingOverlay(*self, true);
        });
}

void MainViewController::applyOptimalGains() {
    const auto optimal = session_->optimalGains(), maximum = session_->maximumGains();
    NSLog(stringWithFormat("Left gain: %f, Right Gain: %f", double(optimal.left), double(optimal.right)));
    NSLog(stringWithFormat("Left max gain: %f, Right max Gain: %f", double(maximum.left),
                           double(maximum.right)));
    if (!session_->applyOptimalGains())
        return;
    // The middle of the slider is unity on GainScale whatever the maximum: (0.5 − 0.5) · 2 ·
    // (maximum − 1) + 1 = 1, hence the 100 %. If the session applied nothing, the slider keeps its
    // position.
    gainSlider->setValue(0.5f);
    gainSlider->thumbTextLabel().setText(stringWithFormat("%.0f%%", 100.0));
}

void MainViewController::showWaveform() {
    // The plot shows the left channel's points alone, also for a stereo file.
    const auto& points = session_->leftWaveform();
    plot->growIn(points.data(), uint32_t(points.size()));
    updateProgress();
}

} // namespace VelmoraPro
