#include "OVBasePackage/Export/OVAdvancedExportPresentation.h"

#include "Foundation/DispatchQueue.h"
#include "OVBasePackage/Export/OVAdvancedExportViewController.h"
#include "OVBasePackage/Export/OVExportStoryboard.h"
#include "UIKit/Controllers/UIStoryboard.h"

#include <stdexcept>

using namespace UIKit;

namespace OVBasePackage {

std::shared_ptr<OVAdvancedExportViewController> sharedAdvancedExportViewController() {
    // Kept for the rest of the process, never destroyed: no screen outlives the toolkit at exit.
    static auto* const shared = new std::shared_ptr<OVAdvancedExportViewController>([] {
        OVExportStoryboard::registerScenes();
        const auto storyboard =
            UIStoryboard::named(OVExportStoryboard::name, OVExportStoryboard::bundlePath());
        auto screen = storyboard ? std::dynamic_pointer_cast<OVAdvancedExportViewController>(
                                       storyboard->instantiateInitialViewController())
                                 : nullptr;
        if (!screen)
            throw std::logic_error("The storyboard \"OVExport\" has no advanced export screen");
        return screen;
    }());
    return *shared;
}

void presentAdvancedExport(UIViewController& presenter, bool showAudioOptions, bool showExtractAudio,
                           std::function<void(std::shared_ptr<OVExportConfiguration>)> completion) {
    auto screen = sharedAdvancedExportViewController();
    screen->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
    screen->modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
    screen->showAudioOptions = showAudioOptions;
    screen->showExtractAudio = showExtractAudio;
    const std::weak_ptr<UIViewController> weakPresenter = presenter.shared_from_this();
    screen->exportHandler = [weakPresenter,
                             completion](std::shared_ptr<OVExportConfiguration> configuration) {
        if (auto presenting = weakPresenter.lock()) {
            presenting->dismiss(true, [completion, configuration] {
                Foundation::DispatchQueue::main().async(
                    [completion, configuration] { completion(configuration); });
            });
        }
    };
    screen->cancelHandler = [weakPresenter] {
        if (auto presenting = weakPresenter.lock())
            presenting->dismiss(true);
    };
    presenter.present(screen, true);
}

} // namespace OVBasePackage
