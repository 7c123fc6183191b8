#include "Velmora_Pro/Sharing/AfterExport.h"

#include "Foundation/Bundle.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Config/OVConfig.h"
#include "OVBasePackage/Published/OVPublishedPresentation.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"
#include "UIKit/UIAlertController.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/MainScreen/MainViewController.h"
#include "Velmora_Pro/Palette/UIColorPL.h"
#include "Velmora_Pro/Settings/Configuration.h"
#include "Velmora_Pro/Sharing/SharingTextProvider.h"

using namespace OVBasePackage;

namespace VelmoraPro {

namespace {
// The transcription button always comes last.
const std::vector<OVPublishedButtonConfig> audioButtons{
    OVPublishedButtonConfig::saveToDisk,      OVPublishedButtonConfig::share,
    OVPublishedButtonConfig::oskel,           OVPublishedButtonConfig::tvremix,
    OVPublishedButtonConfig::tavikmultitrack, OVPublishedButtonConfig::transcribeFromAudio};
const std::vector<OVPublishedButtonConfig> videoButtons{
    OVPublishedButtonConfig::saveToDisk, OVPublishedButtonConfig::saveInPhotos,
    OVPublishedButtonConfig::purlow,     OVPublishedButtonConfig::lumvane,
    OVPublishedButtonConfig::share,      OVPublishedButtonConfig::transcribeFromVideo};

// Playback stopped and the export counted: what comes before either after-export screen. The
// screen's close handler holds the main screen weakly. An alert still open over the main screen
// (whether to quit while the export ran) has nothing left to ask once the export is done: it goes,
// so the export's own screen can come.
std::function<void()> handOver(MainViewController& screen) {
    if (std::dynamic_pointer_cast<UIKit::UIAlertController>(screen.presentedViewController()))
        screen.dismiss(false);
    screen.audioEngine().stop();
    OVConfig::incrementFragmentsFixed();
    return restoreAfterPublishing(std::static_pointer_cast<MainViewController>(screen.shared_from_this()));
}
} // namespace

void presentAudioPublishedAfterExport(const Foundation::URL& file, MainViewController& screen) {
    auto closeHandler = handOver(screen);
    presentAudioPublished(screen, audioButtons, "", transcriptionAppId, Configuration::backendKey(), file,
                          file.absoluteString(), file.lastPathComponent(),
                          std::make_shared<SharingTextProvider>(), UIColorPL::navigationBackgroundColor(),
                          UIKit::UIColor::whiteColor(), std::move(closeHandler));
}

void presentVideoPublishedAfterExport(const Foundation::URL& video, const Foundation::URL& audio,
                                      MainViewController& screen) {
    auto closeHandler = handOver(screen);
    presentVideoPublished(screen, videoButtons, "", transcriptionAppId, Configuration::backendKey(), audio,
                          video.absoluteString(), video.lastPathComponent(),
                          std::make_shared<SharingTextProvider>(), UIColorPL::navigationBackgroundColor(),
                          UIKit::UIColor::whiteColor(), std::move(closeHandler));
}

std::function<void()> restoreAfterPublishing(std::weak_ptr<MainViewController> screen) {
    return [screen = std::move(screen)] {
        auto self = screen.lock();
        if (!self)
            return;
        ov_showLoadingOverlay(*self, Foundation::NSLocalizedString("Loading Project"), false);
        self->resumeAfterExport();
        ov_hideLoadingOverlay(*self, true);
    };
}

} // namespace VelmoraPro
