/*
 * Sets up the main screen and ties its controls to the session and the engine. viewDidLoad builds
 * the pages and subscribes to playback events through weak pointers; viewDidAppear scrolls to the
 * stored page and, the first time, loads a handed-over file or else the last one used. Whichever
 * way a file comes in, it ends in setSelectedAudioFile. didRunInitialAppear holds hand-overs back
 * until the screen has appeared once. tutorialDue_, welcomeWaitsForImport_ and
 * firstFileFromMusicLibrary_ settle whether the welcome comes at once or after an import.
 */
#include "Velmora_Pro/MainScreen/MainViewController.h"

#include "Foundation/Bundle.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "Foundation/UserDefaults.h"
#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"
#include "OVBasePackage/Advertiser/OVAdvertiser.h"
#include "OVBasePackage/Config/OVConfig.h"
#include "OVBasePackage/Import/OVImport.h"
#include "OVBasePackage/Import/OVImportAudioViewController.h"
#include "OVBasePackage/Menu/OVMenu.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"
#include "OVBasePackage/UI/UIViewBlink.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controllers/UIStoryboard.h"
#include "Velmora_Pro/Effects/DelayReverbBaseViewController.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/Export/ExportMenu.h"
#include "Velmora_Pro/Export/ReelExportHandlers.h"
#include "Velmora_Pro/MainScreen/MainScreenIcons.h"
#include "Velmora_Pro/MainScreen/MainScreenSettings.h"
#include "Velmora_Pro/NowPlaying/OVAudioOverseeer.h"
#include "Velmora_Pro/Onboarding/ReviewManager.h"
#include "Velmora_Pro/ReelExport/ReelExportViewController.h"
#include "Velmora_Pro/Settings/Config.h"
#include "Velmora_Pro/Sharing/TellAFriendProviders.h"
#include "WaveformKit/WaveformAudioFile.h"

#include <cmath>
#include <utility>

using Foundation::NSLog;
using Foundation::URL;
using namespace UIKit;
using namespace OVBasePackage;

namespace VelmoraPro {

namespace {
constexpr double controlFadeDuration = 0.3;
constexpr int escapeKeyCode = 41;
} // namespace

// Wraps the engine in a session of its own; the other constructor takes a session that the caller
// has made.
MainViewController::MainViewController(std::shared_ptr<VLAudioEngine> audioEngine)
    : MainViewController(std::make_shared<RecordingSession>(std::move(audioEngine))) {}

MainViewController::MainViewController(std::shared_ptr<RecordingSession> session)
    : session_(std::move(session)) {}

// The run loop keeps a scheduled timer, so without this it would go on firing after the screen is
// gone.
MainViewController::~MainViewController() {
    if (timer)
        timer->invalidate();
}

// Needs a screen that is already owned by a shared_ptr. Called from the constructor, or on an
// object that no shared_ptr owns, shared_from_this throws std::bad_weak_ptr. The same holds for
// strongSelf.
std::weak_ptr<MainViewController> MainViewController::weakSelf() {
    return std::static_pointer_cast<MainViewController>(shared_from_this());
}

std::shared_ptr<MainViewController> MainViewController::strongSelf() {
    return std::static_pointer_cast<MainViewController>(shared_from_this());
}

// Stores a file handed in from elsewhere and imports it if that can be done now. Before the first
// appearance it is only stored, and viewDidAppear picks it up.
void MainViewController::setImportedFileToProcess(std::optional<URL> url) {
    session_->handOver(std::move(url));
    const auto& file = session_->handedOverFile();
    // The order of the tests matters: the session is asked to hold the file only when there is one
    // and the screen has appeared. A held file is not imported here; handedOverFileHandler is the
    // way in for files the session delivers later.
    if (!file || !didRunInitialAppear || session_->holdHandOverUntilRendered())
        return;
    handleAudioImport(*file);
}

void MainViewController::viewDidLoad() {
    ParallaxViewController::viewDidLoad();
    for (auto* button : {presetReverbButton.get(), customReverbButton.get(), customDelayButton.get()}) {
        // 0 lines means no limit, so a long title wraps instead of being cut off.
        button->titleLabel().setNumberOfLines(0);
        button->titleLabel().setTextAlignment(NSTextAlignment::center);
    }
    songLabel->setText("");
    tutorialButton->layer().setBorderColor(UIColor::whiteColor());
    tutorialHeadphoneImage->setImage(imageNamed("headphones", Foundation::Bundle::main()));
    minVolumeImage->setImage(MainScreenIcons::image(MainScreenIcons::volumeLow, 40));
    maxVolumeImage->setImage(MainScreenIcons::image(MainScreenIcons::volumeHigh, 40));

    // The screen starts in its no-file look, with dimmed pages and no toolbar. fadeControls(true)
    // is what lifts both.
    mainScrollView->setAlpha(dimmedPagesAlpha);
    toolbar->setAlpha(0);
    toolbarHeightConstraint->setConstant(190);

    menuButton->setImage(MainScreenIcons::image(MainScreenIcons::menu, 50));
    exportButton->setImage(MainScreenIcons::image(MainScreenIcons::share, 50));
    restartButton->setImage(MainScreenIcons::image(MainScreenIcons::restart, 50));
    restartButton->setTransform(CGAffineTransform::rotation(M_PI));

    // Passes false because the pages are made further down, so there is no front filter to
    // activate yet.
    restoreGainSlider(false);
    updatePlayPauseButton();

    auto& defaults = Foundation::UserDefaults::standard();
    const auto shown = defaults.objectForKey(MainScreenSettings::didShowTutorial);
    // Due unless the stored value is a bool and true; a missing value or one of another type
    // counts as not shown. The flag is written just below rather than when the tutorial closes,
    // which makes it due in one run only.
    tutorialDue_ = !(shown && std::holds_alternative<bool>(*shown) && std::get<bool>(*shown));
    // Stays hidden even when due, until showWelcome brings it up.
    tutorialView->setHidden(true);
    defaults.setBool(MainScreenSettings::didShowTutorial, true);
    defaults.synchronize();

    setContentViews(makeFilterViews());

    updatePlayPauseButton();
    checkAudiobusState();
    setupDropInteraction();
    updateEffectIndicators();

    const auto weak = weakSelf();
    session_->playbackFinishedHandler = [weak] {
        if (auto self = weak.lock())
            self->updatePlayPauseButton();
    };
    session_->handedOverFileHandler = [weak](const URL& url) {
        if (auto self = weak.lock())
            self->handleAudioImport(url);
    };
    // Refreshing the button also refreshes the meter and the now-playing details, so one handler
    // serves the three events.
    for (auto event : {OVAudioEngineEvent::routeChanged, OVAudioEngineEvent::playbackCompleted,
                       OVAudioEngineEvent::reverbDelayChanged})
        session_->engine().subscribeTo(event, "main", [weak] {
            if (auto self = weak.lock())
                self->updatePlayPauseButton();
        });
    for (auto event :
         {OVAudioOverseeerEvent::playPauseTapped, OVAudioOverseeerEvent::playheadPositionChanged})
        OVAudioOverseeer::shared().subscribeTo(event, "trackboard", [weak](std::optional<double>) {
            if (auto self = weak.lock()) {
                // Playback started from the desktop's media controls moves the progress too.
                if (!self->timer && self->isPlaying())
                    self->startProgressTimer();
                self->updatePlayPauseButton();
                self->updateProgress();
            }
        });
}

// Can run again, for instance after a full-screen view over this one closes. Work meant for one
// time is therefore guarded by didRunInitialAppear or by a flag that is cleared as it is read.
void MainViewController::viewDidAppear(bool animated) {
    ParallaxViewController::viewDidAppear(animated);
    updateContentViews();
    view().layoutIfNeeded(); // the pages need their width before one can be scrolled to
    becomeFirstResponder();

    // The stored page comes from an earlier run and may name a page this build no longer has.
    const long stored = long(Foundation::UserDefaults::standard()
                                 .integerForKey(MainScreenSettings::lastSelectedFilterIndex)
                                 .value_or(0));
    const auto& filterSets = session_->filterSets();
    // With 5 filter sets a stored 7 becomes 4 and a stored -1 becomes 0. With no sets the clamp is
    // skipped, since its upper bound of -1 would lie below the lower one, which std::clamp does
    // not allow.
    const long page = filterSets.empty() ? 0 : std::clamp<long>(stored, 0, long(filterSets.size()) - 1);
    NSLog(Foundation::stringWithFormat("Scrolling to %ld (%s)", page,
                                       filterSets.empty() ? "" : filterSets[size_t(page)]->title.c_str()));
    // Not animated, so the page is already in front when activateFrontFilter looks for it on the
    // next line.
    mainScrollView->setContentOffset({mainScrollView->bounds().size.width * CGFloat(page), 0}, false);
    activateFrontFilter(false);

    // The condition tests whether a choice was made, not what it was: openFirstFile(false) gets in
    // here too and opens the file picker. The exchange empties the member, so a later appearance
    // does not open the import again.
    if (const auto musicLibrary = std::exchange(firstFileFromMusicLibrary_, std::nullopt)) {
        // Set before importTapped, whose closing step clears it and shows the welcome then. In the
        // meantime it also stops a further appearance from showing the welcome over the import.
        welcomeWaitsForImport_ = true;
        importTapped();
        if (auto importScreen = OVBasePackage::sharedImportScreen()) {
            if (*musicLibrary)
                importScreen->openMusicLibrary();
            else
                importScreen->openFilePicker();
        }
    } else if (!welcomeWaitsForImport_) {
        showWelcome();
    }
    if (OVConfig::fragmentsFixed() > 0)
        NSLog("Requesting notification authorisation");

    if (!didRunInitialAppear) {
        ReviewManager::requestReview(1);
        // A file handed over before the screen appeared goes first; the last work file is loaded
        // only when there is none.
        if (!session_->handedOverFile()) {
            if (auto last = RecordingSession::lastWorkFile()) {
                NSLog("Current file: " + last->absoluteString());
                setSelectedAudioFile(*last);
            }
        } else {
            handleAudioImport(*session_->handedOverFile());
        }
    }
    // From now on setImportedFileToProcess imports at once instead of leaving the file for this
    // method.
    didRunInitialAppear = true;
    if (!session_->selectedFile()) {
        NSLog("Start blink");
        blink(*importTutorialView);
    }
}

// Takes over a new file, stopping playback of the old one first.
void MainViewController::handleAudioImport(const URL& url) {
    NSLog("Handle Audio Import for: " + url.absoluteString());
    if (isPlaying())
        session_->engine().stop();
    showWorkButtons();
    // The session still has the previous file here. On a first import this is false, so this fade
    // leaves the cards and the toolbar off.
    fadeControls(session_->selectedFile().has_value());
    setSelectedAudioFile(url);
}

void MainViewController::showWorkButtons() {
    exportButton->setHidden(false);
    restartButton->setHidden(false);
}

// Look and touch change together, so dimmed cards cannot be swiped or pressed.
void MainViewController::setCardsActive(bool active) {
    mainScrollView->setAlpha(active ? 1 : dimmedPagesAlpha);
    mainScrollView->setUserInteractionEnabled(active);
}

void MainViewController::setToolbarActive(bool active) {
    toolbar->setAlpha(active ? 1 : 0);
    toolbar->setUserInteractionEnabled(active);
}

// The export and restart buttons come back in either case; only the cards and the toolbar depend
// on the file. Callers run showWorkButtons first, because raising alpha does not reveal a hidden
// view.
void MainViewController::fadeControls(bool fileSelected) {
    UIView::animate(controlFadeDuration, [this, fileSelected] {
        exportButton->setAlpha(1);
        restartButton->setAlpha(1);
        setCardsActive(fileSelected);
        setToolbarActive(fileSelected);
    });
}

// Pauses playback, fades the controls out and presents the import screen. The import's callback
// brings the controls back whether or not a file was chosen; an empty url means none was.
void MainViewController::importTapped() {
    session_->engine().pause();
    const auto weak = weakSelf();
    UIView::animate(
        controlFadeDuration,
        [this] {
            restartButton->setAlpha(0);
            exportButton->setAlpha(0);
            setCardsActive(false);
            setToolbarActive(false);
        },
        [weak](bool) {
            // An import already closed (a quick cancel) has put back what it found.
            auto self = weak.lock();
            if (!self || !self->presentedViewController())
                return;
            self->importTutorialView->setHidden(true);
            self->restartButton->setHidden(true);
            self->exportButton->setHidden(true);
        });
    using OVBasePackage::OVImportApp;
    OVBasePackage::presentImportAudio(*this, false, {OVImportApp::tavik, OVImportApp::tavikmultitrack},
                                      [weak](std::optional<URL> url, std::optional<std::string>) {
                                          auto self = weak.lock();
                                          if (!self)
                                              return;
                                          // Runs once the import screen has been dismissed, or at
                                          // once if none is up, so a file is not selected while
                                          // that screen still covers this one. It locks its own
                                          // weak pointer because the screen may go away during the
                                          // dismissal.
                                          const auto finish = [weak, url] {
                                              auto self = weak.lock();
                                              if (!self)
                                                  return;
                                              self->showWorkButtons();
                                              self->fadeControls(self->session_->selectedFile().has_value());
                                              if (url)
                                                  self->setSelectedAudioFile(*url);
                                              else if (!self->session_->selectedFile())
                                                  // Still no file: the way in stays in view.
                                                  self->importTutorialView->setHidden(false);
                                              // True only when viewDidAppear opened the import for
                                              // a first file. An import started from the button
                                              // finds it false and shows no welcome.
                                              if (std::exchange(self->welcomeWaitsForImport_, false))
                                                  self->showWelcome();
                                          };
                                          // The import screen waits to be taken away here.
                                          if (self->presentedViewController())
                                              self->dismiss(true, finish);
                                          else
                                              finish();
                                      });
}

// Just notes the choice; the import itself opens at the next viewDidAppear, when there is a
// visible screen to present it from.
void MainViewController::openFirstFile(bool musicLibrary) {
    firstFileFromMusicLibrary_ = musicLibrary;
}

void MainViewController::showWelcome() {
    OVAdvertiser::advertise(OVAdvertiserApp::velmora, *this);
    // The exchange clears the flag as it reads it, so later calls reach the advertiser but do not
    // show the tutorial again.
    if (std::exchange(tutorialDue_, false)) {
        // Alpha is raised as well as hidden cleared, because accessibilityPerformEscape takes an
        // alpha of 0 to mean that the tutorial is closed.
        tutorialView->setAlpha(1);
        tutorialView->setHidden(false);
    }
}

void MainViewController::menuTapped() {
    OVMenuConfiguration configuration;
    configuration.appName = Config::appName();
    configuration.appIdFree = OVConfig::freeAppIdString();
    configuration.appIdPro = OVConfig::proAppIdString();
    configuration.tutorialHandle = MainScreenSettings::tutorialLink;
    configuration.tipsAndTricksHandle = MainScreenSettings::tipsAndTricksLink;
    configuration.twitterHandle = MainScreenSettings::twitterLink;
    configuration.facebookHandle = MainScreenSettings::facebookLink;
    configuration.instagramHandle = MainScreenSettings::instagramLink;
    configuration.tiktokHandle = MainScreenSettings::tiktokLink;
    configuration.youtubeHandle = MainScreenSettings::youtubeLink;
    configuration.blueSkyHandle = MainScreenSettings::blueSkyLink;
    configuration.tellAFriendTextProvider = std::make_shared<TellAFriendTextProvider>(std::string());
    configuration.tellAFriendImageProvider = std::make_shared<TellAFriendImageProvider>(UIImage::empty());
    // Nothing here depends on how the menu ends, so its callback is empty.
    presentMenu(*this, configuration, [](bool) {});
}

// Without a file the user gets an alert in place of the export menu.
void MainViewController::exportTapped() {
    if (!session_->selectedFile()) {
        auto alert = UIAlertController::make(
            Foundation::NSLocalizedString("No file selected"),
            Foundation::NSLocalizedString("Please select an audio file to work with first."),
            UIAlertControllerStyle::alert);
        alert->addAction(
            UIAlertAction::make(Foundation::NSLocalizedString("Close"), UIAlertActionStyle::cancel));
        present(alert, true);
        return;
    }
    VelmoraPro::showExportMenu(*this);
}

// The names passed here and in the next two methods must match the ones prepare tests, or the
// editor would open without the engine and without its close handler.
void MainViewController::presetReverbTapped() {
    performSegue("toPresetReverb", strongSelf());
}
void MainViewController::customReverbTapped() {
    performSegue("toCustomReverb", strongSelf());
}
void MainViewController::customDelayTapped() {
    performSegue("toCustomDelay", strongSelf());
}

// Equips the next screen before it is shown. Another segue name, or a destination of another type
// for which the cast gives null, passes through untouched.
void MainViewController::prepare(UIStoryboardSegue& segue, const std::any&) {
    const auto& identifier = segue.identifier();
    if (identifier == "toVideoExport" || identifier == "toReelExport") {
        NSLog("Exporting as video");
        // The span screen previews through this screen's engine; its handlers hold this screen weakly.
        if (auto reel = std::dynamic_pointer_cast<ReelExportViewController>(segue.destination())) {
            // Both export segues lead to the same kind of screen, so the name alone decides
            // between reel and video mode.
            const bool fromReelSegue = identifier == "toReelExport";
            reel->waveData = session_->leftWaveform();
            reel->audioEngine = session_->sharedEngine();
            reel->exportMode = fromReelSegue ? ExportType::reel : ExportType::video;
            installReelExportHandlers(*reel, weakSelf(), fromReelSegue);
        }
    } else if (identifier == "toCustomReverb" || identifier == "toPresetReverb" ||
               identifier == "toCustomDelay") {
        // The editor changes this screen's engine and refreshes the on/off indicators when it
        // closes. The screen presents (and so holds) the editor, which holds the screen weakly.
        if (auto editor = std::dynamic_pointer_cast<DelayReverbBaseViewController>(segue.destination())) {
            editor->audioEngine = session_->sharedEngine();
            editor->closeHandler = [weak = weakSelf()] {
                if (auto self = weak.lock())
                    self->updateEffectIndicators();
            };
        }
    }
}

// Shows for each effect whether it is on, as a picture and a tooltip such as "Delay: on (click to
// edit)". Preset and custom reverb are read from the same reverbMode, so they cannot both show as
// on.
void MainViewController::updateEffectIndicators() {
    const auto show = [](UIButton& button, UIImageView& indicator, const std::string& effect, bool on) {
        indicator.setImage(imageNamed(on ? "on" : "off", Foundation::Bundle::main()));
        button.toolTip = effect + (on ? ": on" : ": off") + " (click to edit)";
    };
    const EffectSettings effects = session_->effectSettings();
    show(*presetReverbButton, *presetReverbImage, "Preset reverb", effects.reverbMode == ReverbMode::preset);
    show(*customReverbButton, *customReverbImage, "Custom reverb", effects.reverbMode == ReverbMode::custom);
    show(*customDelayButton, *customDelayImage, "Delay", effects.delayMode == DelayMode::custom);
}

void MainViewController::tutorialDoneTapped() {
    const auto weak = weakSelf();
    UIView::animate(
        controlFadeDuration, [this] { tutorialView->setAlpha(0); },
        [weak](bool) {
            // Hidden only once the fade is over; doing it earlier would make the tutorial vanish
            // without one.
            if (auto self = weak.lock())
                self->tutorialView->setHidden(true);
        });
}

// Closes the tutorial if it is on show. False tells the caller that nothing was done; that covers
// a view not loaded yet, a hidden one and one already faded out.
bool MainViewController::accessibilityPerformEscape() {
    if (!tutorialView || tutorialView->isHidden() || tutorialView->alpha() <= 0)
        return false;
    tutorialDoneTapped();
    return true;
}

bool MainViewController::performDefaultAction() {
    // "Got it" is the tutorial's one answer.
    return accessibilityPerformEscape();
}

// Hides the warning in every case. With no file, the empty selection is passed on explicitly so
// that the screen takes its no-file state.
void MainViewController::checkAudiobusState() {
    audioBusWarningView->setHidden(true);
    if (!session_->selectedFile()) {
        setSelectedAudioFile(std::nullopt);
        // Comes last so that the cards end up off whatever the selection call did to them.
        setCardsActive(false);
    }
}

// Returns true for the two keys handled here, space and Alt+Escape, and leaves the rest to the
// base class.
bool MainViewController::pressesBegan(const UIKeyPress& press) {
    if (press.characters == " ") {
        togglePlayPause();
        return true;
    }
    const std::uint32_t modifiers =
        UIKeyModifierShift | UIKeyModifierControl | UIKeyModifierAlternate | UIKeyModifierCommand;
    // Of the four modifiers in the mask, Alt must be the only one held: Alt+Shift+Escape does not
    // match. Flags outside the mask make no difference.
    if ((press.modifierFlags & modifiers) == UIKeyModifierAlternate && press.input == UIKeyInput::escape) {
        // Loading stops first, so the controls and the file noted below reflect what is left after
        // the cancel.
        session_->cancelLoading();
        showWorkButtons();
        fadeControls(session_->selectedFile().has_value());
        NSLog("Reset requested");
        // Copied now, because the dialog opens on a later turn of the main queue. This is the file
        // that Cancel selects again.
        const auto restoring = session_->selectedFile();
        const auto weak = weakSelf();
        Foundation::DispatchQueue::main().async([weak, restoring] {
            if (auto self = weak.lock())
                self->showResetDialog(restoring);
        });
        return true;
    }
    return ParallaxViewController::pressesBegan(press);
}

// Cancel does more than close the dialog: it selects the given file again, since any loading was
// stopped before the question was asked. If there was no file, it selects none.
void MainViewController::showResetDialog(std::optional<URL> restoring) {
    // Taken away without a fade, so it does not linger while the alert comes up.
    ov_hideLoadingOverlay(*this, false);
    auto alert = UIAlertController::make(
        Foundation::NSLocalizedString("Reset Velmora"),
        Foundation::NSLocalizedString("Do you want to remove the current active audio file and start fresh?"),
        UIAlertControllerStyle::alert);
    const auto weak = weakSelf();
    alert->addAction(UIAlertAction::make(Foundation::NSLocalizedString("Cancel"), UIAlertActionStyle::cancel,
                                         [weak, restoring](UIAlertAction&) {
                                             if (auto self = weak.lock())
                                                 self->setSelectedAudioFile(restoring);
                                         }));
    alert->addAction(UIAlertAction::make(Foundation::NSLocalizedString("Reset"),
                                         UIAlertActionStyle::destructive, [weak](UIAlertAction&) {
                                             auto self = weak.lock();
                                             if (!self)
                                                 return;
                                             RecordingSession::clearWorkFolder();
                                             self->setSelectedAudioFile(std::nullopt);
                                         }));
    present(alert, true);
}

// Shows an alert with a single Close button; title and message are used as localisation keys.
// onClose may be empty, and it runs only if the screen still exists and no other load has begun.
// With generation 3 passed in and loadGeneration() at 4 when the button is pressed, it is skipped,
// so an old alert does not act on a newer file.
void MainViewController::presentCloseAlert(const std::string& title, const std::string& message,
                                           uint64_t generation,
                                           std::function<void(MainViewController&)> onClose) {
    auto alert =
        UIAlertController::make(Foundation::NSLocalizedString(title), Foundation::NSLocalizedString(message),
                                UIAlertControllerStyle::alert);
    const auto weak = weakSelf();
    alert->addAction(UIAlertAction::make(Foundation::NSLocalizedString("Close"), UIAlertActionStyle::cancel,
                                         [weak, generation, onClose = std::move(onClose)](UIAlertAction&) {
                                             auto self = weak.lock();
                                             if (self && onClose &&
                                                 self->session_->loadGeneration() == generation)
                                                 onClose(*self);
                                         }));
    present(alert, true);
}

} // namespace VelmoraPro
