#include "Velmora_Pro/Sharing/AfterExport.h"

#include "Foundation/Bundle.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Config/OVConfig.h"
#include "OVBasePackage/Published/OVPublishedPresentation.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"
#include "UIKit/Controllers/UIAlertController.h"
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
// screen's close handler holds the main screen weakly.
std::function<void()> handOver(MainViewController& screen) {
    screen.audioEngine().stop();
    OVConfig::incrementFragmentsFixed();
    return restoreAfterPublishing(std::static_pointer_cast<MainViewController>(screen.shared_from_this()));
}

// The after-export screen of `file` in the application's colours, with the sound at `sound` to
// transcribe and the main screen handed over to it.
OVPublishedRequest published(const std::vector<OVPublishedButtonConfig>& buttons, const Foundation::URL& file,
                             const Foundation::URL& sound, MainViewController& screen) {
    return {.buttons = buttons,
            .transcriptionAppId = transcriptionAppId,
            .transcriptionBackendKey = Configuration::backendKey(),
            .transcriptionUrl = sound,
            .exportUrlString = file.absoluteString(),
            .exportName = file.lastPathComponent(),
            .sharingTextProvider = std::make_shared<SharingTextProvider>(),
            .buttonColor = UIColorPL::navigationBackgroundColor(),
            .buttonTextColor = UIKit::UIColor::whiteColor(),
            .closeHandler = handOver(screen)};
}

// Runs `present` on the screen at once, or, while a question is open over it (whether to quit while
// the export ran), once it is answered: the question stays where the user is looking.
void behindAnyQuestion(MainViewController& screen, std::function<void(MainViewController&)> present) {
    auto question = std::dynamic_pointer_cast<UIKit::UIAlertController>(screen.presentedViewController());
    if (!question)
        return present(screen);
    question->whenAnswered(
        [weak = std::weak_ptr(std::static_pointer_cast<MainViewController>(screen.shared_from_this())),
         present = std::move(present)] {
            if (auto self = weak.lock())
                present(*self);
        });
}
} // namespace

void presentAudioPublishedAfterExport(const Foundation::URL& file, MainViewController& screen) {
    behindAnyQuestion(screen, [file](MainViewController& screen) {
        presentAudioPublished(screen, published(audioButtons, file, file, screen));
    });
}

void presentVideoPublishedAfterExport(const Foundation::URL& video, const Foundation::URL& audio,
                                      MainViewController& screen) {
    behindAnyQuestion(screen, [video, audio](MainViewController& screen) {
        presentVideoPublished(screen, published(videoButtons, video, audio, screen));
    });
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
