/*
 * Builds the preset action sheet and turns the entry picked into an export configuration for the
 * completion. Quick export and audio extraction complete straight from the first sheet, while the
 * other video presets go through a second sheet that asks for the container, and the advanced
 * entry opens its own screen. The handlers run after the call that built them has returned, so
 * they hold copies of the completion and only a weak reference to the presenter.
 */
#include "OVBasePackage/Export/OVExportManager.h"

#include "OVBasePackage/Export/OVAdvancedExportPresentation.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controllers/UINavigationController.h"

#include <algorithm>

using namespace UIKit;

namespace OVBasePackage {

namespace {

std::string localized(const std::string& key) {
    return sharedPackageBundle().localizedString(key);
}

// An action sheet without title or message, anchored where a tablet shows it: at the right end of
// the presenter's navigation bar, or just off its view's top left corner when it has none.
std::shared_ptr<UIAlertController> makeSheet(UIViewController& presenter) {
    auto sheet = UIAlertController::make("", "", UIAlertControllerStyle::actionSheet);
    auto& popover = sheet->popoverPresentationController();
    popover.sourceView = presenter.viewPointer();
    if (auto* navigation = presenter.navigationController()) {
        const CGRect bar = navigation->navigationBar().frame();
        // The anchor is a 24-point strip starting 44 points before the bar's right end: on a bar
        // 390 points wide it spans x from 346 to 370.
        popover.sourceRect = CGRect{bar.size.width - 44, bar.origin.y, 24, bar.size.height};
    } else {
        popover.sourceRect = CGRect{-44, 0, 24, 0};
    }
    return sheet;
}

// Asks for the container, then completes with a configuration that `configure` finishes.
void presentFormatSheet(const std::weak_ptr<UIViewController>& weakPresenter,
                        const std::function<void(OVExportConfiguration&)>& configure,
                        const OVExportManager::Completion& completion) {
    // The first sheet's handler runs some time after the flow began. If the presenter is gone by
    // then, the choice ends here and the completion is not called.
    auto presenter = weakPresenter.lock();
    if (!presenter)
        return;
    auto sheet = makeSheet(*presenter);
    for (const auto& [title, format] : {std::pair{"Export as MOV", OVExportVideoFormat::mov},
                                        std::pair{"Export as MP4", OVExportVideoFormat::mp4}}) {
        // The handler outlives this loop and function, so it captures `configure`, `completion`
        // and the loop's format by value.
        sheet->addAction(UIAlertAction::make(localized(title), UIAlertActionStyle::defaultStyle,
                                             [configure, completion, format = format](UIAlertAction&) {
                                                 // A new configuration is made when an entry is
                                                 // tapped, so nothing carries over from one export to
                                                 // the next.
                                                 auto configuration =
                                                     std::make_shared<OVExportConfiguration>();
                                                 configuration->videoFormat = format;
                                                 // The preset is applied after the container is set,
                                                 // so a preset that wrote `videoFormat` would
                                                 // override the user's choice. The current presets
                                                 // leave that field alone.
                                                 configure(*configuration);
                                                 completion(configuration);
                                             }));
    }
    sheet->addAction(UIAlertAction::make(localized("Cancel"), UIAlertActionStyle::cancel));
    presenter->present(sheet, true);
}

} // namespace

void OVExportManager::initiateVideoExportFlow(UIViewController& presenter,
                                              const std::shared_ptr<OVAudioEngine>&,
                                              Completion completion) const {
    const std::weak_ptr<UIViewController> weakPresenter = presenter.shared_from_this();
    // This captures the manager itself, which is fine only because it is called while the sheet is
    // being built. No action handler may keep it.
    const auto offers = [this](OVExportPresets preset) {
        return std::find(exportPresets.begin(), exportPresets.end(), preset) != exportPresets.end();
    };
    // Wraps a preset's settings in an action handler that opens the container sheet. The presenter
    // and completion are copied twice, into this lambda and into the handler it returns, because
    // the handler is the one that survives.
    const auto withFormat = [weakPresenter,
                             completion](std::function<void(OVExportConfiguration&)> configure) {
        return [weakPresenter, completion, configure](UIAlertAction&) {
            presentFormatSheet(weakPresenter, configure, completion);
        };
    };
    auto sheet = makeSheet(presenter);
    const auto add = [&sheet](const char* title, UIAlertAction::Handler handler) {
        sheet->addAction(
            UIAlertAction::make(localized(title), UIAlertActionStyle::defaultStyle, std::move(handler)));
    };
    // The entries are tested one by one in a fixed sequence, which is what gives the sheet its own
    // order. An entry listed twice in `exportPresets` still appears once.
    if (offers(OVExportPresets::quick))
        add("Quick Export",
            [completion](UIAlertAction&) { completion(std::make_shared<OVExportConfiguration>()); });
    if (offers(OVExportPresets::original))
        add("Save as Original Size",
            withFormat([](OVExportConfiguration& c) { c.videoQuality = OVExportVideoQuality::original; }));
    if (offers(OVExportPresets::compressed))
        add("Compress for Sharing",
            withFormat([](OVExportConfiguration& c) { c.videoQuality = OVExportVideoQuality::compressed; }));
    if (offers(OVExportPresets::duck3db))
        add("-3dB for Web", withFormat([](OVExportConfiguration& c) {
                c.duck3DB = true;
                c.videoQuality = OVExportVideoQuality::original;
            }));
    if (offers(OVExportPresets::extractAudio))
        add("Extract Audio Only", [completion](UIAlertAction&) {
            auto configuration = std::make_shared<OVExportConfiguration>();
            configuration->mode = OVExportMode::audio;
            configuration->audioFormat = OVExportAudioFormat::m4a;
            completion(configuration);
        });
    // The two flags are copied now, so the handler needs no manager and later changes to the
    // manager do not affect a sheet already shown.
    if (offers(OVExportPresets::advanced))
        add("Advanced Export Options",
            [weakPresenter, completion, showAudioOptions = showAudioOptionsInAdvancedExport,
             showExtractAudio = showExtractAudioInAdvancedExport](UIAlertAction&) {
                if (auto presenting = weakPresenter.lock())
                    presentAdvancedExport(*presenting, showAudioOptions, showExtractAudio, completion);
            });
    // The cancel action has no handler, so dismissing the sheet through it leaves the completion
    // uncalled.
    sheet->addAction(UIAlertAction::make(localized("Cancel"), UIAlertActionStyle::cancel));
    presenter.present(sheet, true);
}

} // namespace OVBasePackage
