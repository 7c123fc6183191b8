#include "Velmora_Pro/Sharing/AfterExport.h"

#include "Foundation/Bundle.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Config/OVConfig.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/MainScreen/MainViewController.h"
#include "Velmora_Pro/Palette/UIColorPL.h"
#include "Velmora_Pro/Settings/Configuration.h"

// The after-export screens join the shared package separately; until then the hand-over stops at
// the counted export and the engine brought back.
#if __has_include("OVBasePackage/Published/OVPublishedPresentation.h")
#define VELMORA_HAS_PUBLISHED_SCREENS 1
#include "OVBasePackage/Published/OVPublishedPresentation.h"
#endif

namespace VelmoraPro {

#ifdef VELMORA_HAS_PUBLISHED_SCREENS
namespace {
// The transcription button always comes last.
const std::vector<OVPublishedButtonConfig> audioButtons{
    OVPublishedButtonConfig::saveToDisk, OVPublishedButtonConfig::share,           OVPublishedButtonConfig::oskel,
    OVPublishedButtonConfig::tvremix,    OVPublishedButtonConfig::tavikmultitrack, OVPublishedButtonConfig::transcribeFromAudio};
} // namespace
#endif

void presentAudioPublishedAfterExport(const Foundation::URL& file, MainViewController& screen) {
    screen.audioEngine().stop();
    OVConfig::incrementFragmentsFixed();
    const std::weak_ptr<MainViewController> weakScreen =
        std::static_pointer_cast<MainViewController>(screen.shared_from_this());
#ifdef VELMORA_HAS_PUBLISHED_SCREENS
    presentAudioPublished(screen, audioButtons, "", transcriptionAppId, Configuration::backendKey(), file,
                          file.absoluteString(), file.lastPathComponent(), UIColorPL::navigationBackgroundColor(),
                          UIKit::UIColor::whiteColor(), restoreAfterPublishing(weakScreen));
#else
    Foundation::NSLog("Export ready: " + file.absoluteString());
    restoreAfterPublishing(weakScreen)();
#endif
}

std::function<void()> restoreAfterPublishing(std::weak_ptr<MainViewController> screen) {
    return [screen = std::move(screen)] {
        auto self = screen.lock();
        if (!self) return;
        ov_showLoadingOverlay(*self, Foundation::NSLocalizedString("Loading Project"), false);
        restoreMainScreen(*self);
        ov_hideLoadingOverlay(*self, true);
    };
}

void restoreMainScreen(MainViewController& screen) {
    auto& engine = screen.audioEngine();
    engine.reactivateEngine();
    screen.updatePlayPauseButton();
    screen.updateProgress();
    if (engine.preGainBooster) {
        engine.preGainBooster->setLeftGain(screen.optimalLeftGain);
        engine.preGainBooster->setRightGain(screen.optimalRightGain);
    }
    screen.activateFrontFilter(true);
    screen.gainSliderChanged();
    engine.restoreEffects();
}

} // namespace VelmoraPro
