#include "Velmora_Pro/MainScreen/MainViewController.h"

#include "AVFoundation/AVAudioPlayer.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/MainScreen/AnalysisResolution.h"
#include "Velmora_Pro/MainScreen/AutomaticGain.h"
#include "Velmora_Pro/MainScreen/PlaybackTime.h"
#include "Velmora_Pro/MainScreen/WaveformNormalisation.h"
#include "Velmora_Pro/MainScreen/WorkFolder.h"
#include "Velmora_Pro/NowPlaying/OVAudioOverseeer.h"
#include "WaveformKit/WaveformAudioFile.h"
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

void MainViewController::setSelectedAudioFile(std::optional<URL> url) {
    std::shared_ptr<WaveformKit::WaveformAudioFile> opened;
    if (url) {
        std::string reason;
        opened = openForAnalysis(*url, reason);
        if (!opened) {
            refuseFile(*url, reason);
            return;
        }
        Foundation::Error error;
        if (!copyToWorkFolder(*url, &error)) {
            reportFailedLoad("Loading File Failed", *url, error.localizedDescription);
            return;
        }
    }
    selectedAudioFile_ = std::move(url);
    fileChanged();
    if (opened && selectedAudioFile_)
        processAudioFile(std::move(opened));
}

std::shared_ptr<WaveformKit::WaveformAudioFile> MainViewController::openForAnalysis(const URL& url,
                                                                                    std::string& reason) {
    // The system's own player decides whether the file is audio at all, by its content.
    AVFoundation::AVError error;
    std::shared_ptr<WaveformKit::WaveformAudioFile> opened;
    if (AVFoundation::AVAudioPlayer::contentsOf(url, &error)) {
        NSLog("Audio file is valid");
        opened = WaveformKit::WaveformAudioFile::open(url, &error);
    }
    if (!opened) {
        reason = error.message;
        NSLog("Audio file is not valid: " + reason);
    }
    return opened;
}

void MainViewController::refuseFile(const URL& url, const std::string& reason) {
    // Nothing of the file loaded now has changed; with none loaded, a work copy that can no longer
    // be read (reopened at launch) goes, so the next launch does not try it again.
    if (!selectedAudioFile_)
        clearWorkFolder();
    reportFailedLoad("Processing failed", url, reason);
}

void MainViewController::reportFailedLoad(const std::string& title, const URL& url,
                                          const std::string& reason) {
    const auto weak = weakSelf();
    const auto generation = loadGeneration_;
    const std::string message =
        std::string(unsupportedFormatMessage) + "\n\n" + url.lastPathComponent() + ": " + reason;
    Foundation::DispatchQueue::main().async([weak, title, generation, message] {
        if (auto self = weak.lock())
            self->presentCloseAlert(title, message, generation, nullptr);
    });
}

void MainViewController::fileChanged() {
    // Whatever load was running belongs to the file before: nothing of it may reach this one.
    ++loadGeneration_;
    if (analysisFile) {
        analysisFile->cancel();
        analysisFile.reset();
    }

    if (!selectedAudioFile_) {
        loadedAudioFile_.reset();
        importTutorialView->setHidden(false);
        optimalLeftGain = optimalRightGain = 1.0f;
        maxLeftGain = maxRightGain = automaticGainMaximum;
        stopPlayback();
        setCardsActive(false);
        setToolbarActive(false);
        clearFileViews();
        return;
    }

    const URL url = *selectedAudioFile_;
    NSLog("New Audio File Set: " + url.absoluteString());
    shouldCancelLoading = false;

    importTutorialView->setHidden(true);
    toolbar->setUserInteractionEnabled(true);
    // However the file came (a relaunch reopens the last one), it can be exported and another opened.
    showWorkButtons();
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
    leftWaveFormData.clear();
    rightWaveFormData.clear();
    plot->updateBuffer(nullptr, 0);
    progressSlider->setValue(0);
    progressLabel->setText(playbackTimeText(0, false));
    durationLabel->setText(playbackTimeText(0, false));
}

std::optional<URL> MainViewController::lastWorkFile() {
    return WorkFolder::lastFile();
}

std::optional<std::string> MainViewController::copyToWorkFolder(const URL& url, Foundation::Error* error) {
    return WorkFolder::copyIn(url, error);
}

void MainViewController::clearWorkFolder() {
    WorkFolder::clear();
}

void MainViewController::processAudioFile(std::shared_ptr<WaveformKit::WaveformAudioFile> opened) {
    NSLog("Process Audio");
    leftWaveFormData.clear();
    rightWaveFormData.clear();
    const auto weak = weakSelf();
    const auto generation = loadGeneration_;
    Foundation::DispatchQueue::main().async([weak, generation] {
        auto self = weak.lock();
        if (self && self->loadGeneration_ == generation)
            ov_showLoadingOverlay(*self, "Analyzing Audio", false);
    });
    NSLog("URL to Process: " + selectedAudioFile_->absoluteString());
    analysisFile = std::move(opened);

    NSLog("File Opened");
    const uint32_t channels = analysisFile->clientFormat().channelCount;
    const int64_t frames = analysisFile->totalFrames();
    const int64_t factor = analysisFramesPerPoint(frames);
    if (frames >= analysisLongFileFrames)
        NSLog(stringWithFormat("Updating factor: %lld", (long long)factor));
    NSLog(stringWithFormat("Total Frames: %lld Max %lld Factor: %lld", (long long)frames,
                           (long long)analysisPointBudget, (long long)factor));
    analysisFile->getWaveformData(uint32_t(analysisPointCount(frames)),
                                  [weak, generation, channels](const WaveformKit::WaveformData& data) {
                                      auto self = weak.lock();
                                      if (self && self->loadGeneration_ == generation)
                                          self->runAutomaticGain(data, channels);
                                  });
}

void MainViewController::runAutomaticGain(const WaveformKit::WaveformData& data, uint32_t channels) {
    NSLog(stringWithFormat("Frames Fetched %u", data.pointCount));
    if (shouldCancelLoading)
        return;
    NSLog(stringWithFormat("Optimal gain level = %f dB -> %f", -2.4, double(automaticGainTargetLevel)));
    const auto cancelled = [this] { return shouldCancelLoading; };

    if (channels >= 1 && data.channelCount() >= 1) {
        const auto left = measureBlockMeans(data.buffers[0].data(), data.pointCount, cancelled);
        if (left.cancelled)
            return;
        NSLog(stringWithFormat("Max left gain: %f", double(left.largest)));
        NSLog(stringWithFormat("RMS left gain: %f", left.rms));
        optimalLeftGain = automaticGain(left.largest);
        maxLeftGain = automaticGainMaximum;
    }
    if (channels != 1 && data.channelCount() >= 2) {
        const auto right = measureBlockMeans(data.buffers[1].data(), data.pointCount, cancelled);
        if (right.cancelled)
            return;
        optimalRightGain = automaticGain(right.largest);
        maxRightGain = automaticGainMaximum;
    } else {
        // One channel plays on both sides: both get its gain, not what the file before left behind.
        optimalRightGain = optimalLeftGain;
        maxRightGain = maxLeftGain;
    }
    NSLog(stringWithFormat("Optimal gains found: %f, %f", double(optimalLeftGain), double(optimalRightGain)));
    if (shouldCancelLoading || !analysisFile)
        return;

    const auto weak = weakSelf();
    const auto generation = loadGeneration_;
    analysisFile->getWaveformData(displayWaveformPoints,
                                  [weak, generation, channels](const WaveformKit::WaveformData& data) {
                                      auto self = weak.lock();
                                      if (self && self->loadGeneration_ == generation)
                                          self->runDisplayWaveform(data, channels);
                                  });
}

void MainViewController::runDisplayWaveform(const WaveformKit::WaveformData& data, uint32_t channels) {
    if (shouldCancelLoading)
        return;
    const auto cancelled = [this] { return shouldCancelLoading; };
    if (data.channelCount() >= 1) {
        auto left =
            normaliseWaveform(data.buffers[0].data(), data.pointCount, automaticGainTargetLevel, cancelled);
        if (left.cancelled)
            return;
        leftWaveFormData = std::move(left.points);
    }
    if (channels > 1 && data.channelCount() >= 2) {
        auto right =
            normaliseWaveform(data.buffers[1].data(), data.pointCount, automaticGainTargetLevel, cancelled);
        if (right.cancelled)
            return;
        rightWaveFormData = std::move(right.points);
    }
    const auto weak = weakSelf();
    const auto generation = loadGeneration_;
    Foundation::DispatchQueue::main().async([weak, generation] {
        auto self = weak.lock();
        if (self && self->loadGeneration_ == generation)
            self->audioProcessingCompleted();
    });
}

void MainViewController::audioProcessingCompleted() {
    NSLog("Audio Processing Completed: true");
    analysisFile.reset();
    if (shouldCancelLoading)
        return;
    progressSlider->setValue(0);
    plot->waveformLayer().setOpacity(0);
    const auto weak = weakSelf();
    setupPlayer([weak] {
        if (auto self = weak.lock())
            self->playerSetupFinished();
    });
}

void MainViewController::setupPlayer(std::function<void()> completion) {
    if (shouldCancelLoading)
        return;
    stopPlayback();
    if (shouldCancelLoading)
        return;
    const auto weak = weakSelf();
    const auto generation = loadGeneration_;
    Foundation::DispatchQueue::main().asyncAfter(playerDelay,
                                                 [weak, generation, completion = std::move(completion)] {
                                                     auto self = weak.lock();
                                                     if (self && self->loadGeneration_ == generation)
                                                         self->constructPlayer(completion);
                                                 });
}

void MainViewController::constructPlayer(std::function<void()> completion) {
    const auto weak = weakSelf();
    const std::function<void(MainViewController&)> clearSelection = [](MainViewController& self) {
        self.setSelectedAudioFile(std::nullopt);
    };
    if (!selectedAudioFile_) {
        presentCloseAlert("Could not create Audio Player",
                          "Somehow the audio file could not be found. Please try to reload your audio file.",
                          loadGeneration_, clearSelection);
        return;
    }
    auto& engine = *audioEngine_;
    engine.construct();
    const bool ok = engine.activatePlayer(*selectedAudioFile_);
    if (ok && engine.isLoaded()) {
        OVAudioOverseeer::refreshNowPlaying();
        if (shouldCancelLoading)
            return;
        // The file plays: from now on it is the one the next launch reopens, and the one a later
        // load whose player cannot be built falls back to.
        WorkFolder::keepCopiedIn();
        loadedAudioFile_ = selectedAudioFile_;
        engine.updateCurrentTime(0);
        engine.stop();
        engine.setPlaybackCompletionHandler([weak] {
            if (auto self = weak.lock())
                self->playerDidFinish();
        });
        // The screen stays on from here, paused or playing, until stopPlayback().
        holdScreenAwake(true);
        updatePlayPauseButton();
        if (completion)
            completion();
        return;
    }
    WorkFolder::dropCopiedIn(); // the next launch reopens the file before, if any
    const auto fallback = loadedAudioFile_;
    const bool fallsBack = fallback && *fallback != *selectedAudioFile_;
    presentCloseAlert(ok ? "Could not create Audio Player" : "Could not construct Audio Player",
                      playerNotStartedMessage, loadGeneration_, fallsBack ? nullptr : clearSelection);
    if (fallsBack) {
        // The file before is loaded again as it was loaded first; the alert says what went wrong.
        setSelectedAudioFile(fallback);
        if (selectedAudioFile_ != fallback) { // the file before cannot be read any more either
            setSelectedAudioFile(std::nullopt);
            ov_hideLoadingOverlay(*this, true);
        }
        return;
    }
    updatePlayPauseButton();
    if (completion)
        completion();
}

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
    NSLog(
        stringWithFormat("Left gain: %f, Right Gain: %f", double(optimalLeftGain), double(optimalRightGain)));
    NSLog(
        stringWithFormat("Left max gain: %f, Right max Gain: %f", double(maxLeftGain), double(maxRightGain)));
    if (!audioEngine_->setPreGain(optimalLeftGain, optimalRightGain))
        return;
    gainSlider->setValue(0.5f);
    gainSlider->thumbTextLabel().setText(stringWithFormat("%.0f%%", 100.0));
}

void MainViewController::showWaveform() {
    plot->growIn(leftWaveFormData.data(), uint32_t(leftWaveFormData.size()));
    updateProgress();
}

} // namespace VelmoraPro
