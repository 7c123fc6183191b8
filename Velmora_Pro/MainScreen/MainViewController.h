#pragma once

#include "Foundation/Error.h"
#include "Foundation/Timer.h"
#include "Foundation/URL.h"
#include "MasteringModel/Presets/Filter.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/Sharing/UIDropInteraction.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"
#include "Velmora_Pro/Paging/ParallaxViewController.h"
#include "Velmora_Pro/Session/RecordingSession.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace OVBasePackage {
class OVCustomEffectView;
class ThumbTextSlider;
} // namespace OVBasePackage
namespace WaveformKit {
class WaveformPlotView;
} // namespace WaveformKit

namespace VelmoraPro {

class VLAudioEngine;
class VolumeMeterView;

// The work screen: a paging row of preset pages (the six-band custom equaliser first, then one
// card per built-in preset), the waveform of the loaded file, and the transport toolbar with the
// gain slider, meter and bypass button; buttons for the side menu, import, export and the three
// effect editors.
//
// The recording itself (its file, gains, filter sets, export state, engine) is the session's; the
// screen shows it and passes the user's actions on. Files reach it through
// setImportedFileToProcess(); every assignment of the selected file loads it: a work copy for the
// next launch, validation, the automatic gain, the drawn waveform and, a second later, the
// engine's player. Everything here runs on the main thread; the waveform is read on the file's
// own queue and presets are applied on the engine's activation queue.
class MainViewController : public ParallaxViewController, public UIKit::UIDropInteractionDelegate {
public:
    // A screen over a session of its own around `audioEngine`.
    explicit MainViewController(std::shared_ptr<VLAudioEngine> audioEngine);
    // A screen over `session`: the recording it shows, edits and plays.
    explicit MainViewController(std::shared_ptr<RecordingSession> session);
    ~MainViewController() override;

    // The door for files other parts of the application hand over (always a private copy). Setting
    // it loads the file at once when the screen has appeared before, else on its first appearance.
    void setImportedFileToProcess(std::optional<Foundation::URL> url);

    // The button that ended the onboarding: as the screen first appears, the import opens as the
    // import button opens it, with its file dialog or, with `musicLibrary`, its music folder's
    // song list in front. What the screen otherwise shows first (a promotion, the one-time
    // headphones tutorial) waits until the import is closed.
    void openFirstFile(bool musicLibrary);

    // The file the screen works on; none in the no-file state.
    const std::optional<Foundation::URL>& selectedAudioFile() const { return session_->selectedFile(); }
    // The engine the screen plays through, set up with the screen's mastering: automatic gain,
    // preset and intensity, gain and effects.
    VLAudioEngine& audioEngine() const { return session_->engine(); }
    // The recording the screen works on.
    RecordingSession& session() const { return *session_; }

    // An export renders the session's file through its engine as the screen set it up. Before it
    // renders: the progress and meter timer stops (the render itself stops playback) and the
    // session's export session takes the engine's transport. From then until the session's
    // exportRendered() nothing else drives the engine: the media controls are offered to the
    // desktop as unavailable and do nothing, the play/pause key does nothing, and a file handed
    // over or dropped waits: the render keeps the engine and its file, and the file handed over is
    // loaded once the render is done, after the session has given the transport back.
    void prepareForExport();
    // However an export ended: the engine restarted with the screen's automatic gain, preset, gain
    // and effects applied again, and the transport showing the player's state and position.
    void resumeAfterExport();

    // Life cycle.
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void prepare(UIKit::UIStoryboardSegue& segue, const std::any& sender) override;
    // Space plays and pauses; Alt+Escape asks whether to reset the screen.
    bool pressesBegan(const UIKit::UIKeyPress& press) override;
    // Escape and Return close the headphones tutorial while it is shown.
    bool accessibilityPerformEscape() override;
    bool performDefaultAction() override;
    bool canBecomeFirstResponder() const override { return true; }

private:
    std::weak_ptr<MainViewController> weakSelf();
    std::shared_ptr<MainViewController> strongSelf();

    // Screen actions.
    void menuTapped();
    void importTapped();
    // The promotion and the one-time tutorial, shown as the screen appears.
    void showWelcome();
    void exportTapped();
    void tutorialDoneTapped();
    void presetReverbTapped();
    void customReverbTapped();
    void customDelayTapped();
    void updateEffectIndicators();
    void checkAudiobusState();
    void showResetDialog(std::optional<Foundation::URL> restoring);
    // An alert about the load `generation`: closing it runs `onClose` only while no newer load
    // has begun, so an alert that comes late never undoes the file loaded after it.
    void presentCloseAlert(const std::string& title, const std::string& message, uint64_t generation,
                           std::function<void(MainViewController&)> onClose);

    // Loading. Every assignment of the selected file runs the file-change step (a load or the
    // no-file state), also when the same value is assigned again.
    void handleAudioImport(const Foundation::URL& url);
    // A file that cannot be read is refused before anything of the loaded one changes: the alert
    // says why, and the loaded file stays as it was.
    void setSelectedAudioFile(std::optional<Foundation::URL> url);
    void reportFailedLoad(const std::string& title, const Foundation::URL& url, const std::string& reason);
    void fileChanged();
    // Shows the analysis' overlay while the session analyses the selected file.
    void processAudioFile();
    void audioProcessingCompleted();
    void setupPlayer(std::function<void()> completion);
    void constructPlayer(std::function<void()> completion);
    void playerSetupFinished();
    void applyOptimalGains();
    void showWaveform();
    void fadeControls(bool fileSelected);
    void setCardsActive(bool active);
    void setToolbarActive(bool active);
    void showWorkButtons();
    // The no-file state shows nothing of the file before: no name, waveform, position or length.
    void clearFileViews();

    // Preset pages.
    std::vector<std::shared_ptr<UIKit::UIView>> makeFilterViews();
    void setContentViews(const std::vector<std::shared_ptr<UIKit::UIView>>& views);
    void activateFrontFilter(bool forced);
    void activateFilter(long index, bool forced);
    void presetChanged(int preset) override;
    void customQChanged(float Q, int eqIndex) override;
    void customFrequencyChanged(float frequency, int eqIndex) override;
    void customGainChanged(float gain, int eqIndex) override;
    void customEnabledChanged(bool enabled, int eqIndex) override;
    void customEQReset() override;
    void longPressed(UIKit::UILongPressGestureRecognizer& sender) override;
    void nextTapped();
    void previousTapped();
    void scrollViewDidEndDecelerating(UIKit::UIScrollView& scrollView) override;
    void scrollViewWillBeginDragging(UIKit::UIScrollView& scrollView) override;
    std::vector<std::shared_ptr<OVBasePackage::OVCustomEffectView>> customEditors() const;
    void showCustomEditorButtons();
    void installEditorHandlers(const std::shared_ptr<OVBasePackage::OVCustomEffectView>& editor);
    void loadUserPreset();
    void saveUserPreset();
    // Sets `field` of the active preset's band `eqIndex` to `value`, when present, and activates the
    // page in front again.
    void editActiveBand(OVBasePackage::BandField field, float value, int eqIndex);

    // Transport.
    bool isPlaying() const;
    void togglePlayPause();
    void startProgressTimer();
    void updateProgress();
    // The elapsed and total time of the loaded file.
    void updateTimeLabels();
    // The level meter reads the engine while playing and shows nothing otherwise.
    void updateMeter();
    void updatePlayPauseButton();
    // Stops and rewinds the player (the session lets the desktop's screensaver go again).
    void stopPlayback();
    void sliderValueChanged();
    void sliderStartDrag();
    void sliderStopDrag();
    void gainSliderChanged();
    void bypassPressed();
    void bypassReleased();
    void restoreGainSlider(bool reactivate);
    void styleBypassActive();
    void styleBypassInactive();

    // Drops of files from the desktop.
    void setupDropInteraction();
    bool canHandle(UIKit::UIDropInteraction& interaction, const UIKit::UIDropSession& session) override;
    UIKit::UIDropOperation sessionDidUpdate(UIKit::UIDropInteraction& interaction,
                                            const UIKit::UIDropSession& session) override;
    void performDrop(UIKit::UIDropInteraction& interaction, const UIKit::UIDropSession& session) override;

    std::shared_ptr<RecordingSession> session_;
    std::unique_ptr<UIKit::UIDropInteraction> dropInteraction_;

    // State.
    bool shouldResume = false;
    bool didRunInitialAppear = false;
    // The 0.1 s progress and meter timer; an export stops it.
    std::shared_ptr<Foundation::Timer> timer;
    // The import the onboarding's button asked for (from the music library or not), until the
    // screen appears; and whether the welcome waits for that import to be closed.
    std::optional<bool> firstFileFromMusicLibrary_;
    bool welcomeWaitsForImport_ = false;
    // Whether the one-time headphones tutorial has yet to be shown.
    bool tutorialDue_ = false;
    bool isZoomed = false;

    // Views, built by loadView() (the paging scroll views belong to the base).
    std::shared_ptr<UIKit::UIButton> nextButton, previousButton;
    std::shared_ptr<UIKit::UILabel> progressLabel, durationLabel;
    std::shared_ptr<UIKit::UISlider> progressSlider;
    std::shared_ptr<WaveformKit::WaveformPlotView> plot;
    std::shared_ptr<UIKit::UIImageView> minVolumeImage, maxVolumeImage;
    std::shared_ptr<OVBasePackage::ThumbTextSlider> gainSlider;
    std::shared_ptr<UIKit::UIButton> bypassButton, playPauseButton;
    std::shared_ptr<UIKit::UILabel> songLabel;
    std::shared_ptr<UIKit::UIButton> exportButton, restartButton, menuButton;
    std::shared_ptr<UIKit::UIView> toolbar;
    std::shared_ptr<VolumeMeterView> volumeMeter;
    std::shared_ptr<UIKit::UIView> importTutorialView, tutorialView;
    std::shared_ptr<UIKit::UIButton> tutorialButton;
    std::shared_ptr<UIKit::UIImageView> tutorialHeadphoneImage;
    std::shared_ptr<UIKit::UIView> audioBusWarningView;
    UIKit::ConstraintRef toolbarHeightConstraint;
    std::shared_ptr<UIKit::UIView> waveFormBar;
    std::shared_ptr<UIKit::UIImageView> presetReverbImage, customReverbImage, customDelayImage;
    std::shared_ptr<UIKit::UIButton> presetReverbButton, customReverbButton, customDelayButton;
};

} // namespace VelmoraPro
