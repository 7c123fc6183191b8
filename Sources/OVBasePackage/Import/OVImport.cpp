#include "OVBasePackage/Import/OVImport.h"

#include "OVBasePackage/Import/OVImportAudioViewController.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UIStoryboard.h"

#include <stdexcept>

using namespace UIKit;

namespace OVBasePackage {
namespace {

std::string bundlePath() {
    return sharedPackageBundle().resourcePath().string();
}

// Held for the whole process, like the screen on the platform; never destroyed at exit, when the
// toolkit its views belong to may be gone already.
std::shared_ptr<OVImportAudioViewController>& sharedScreen() {
    static auto* screen = new std::shared_ptr<OVImportAudioViewController>();
    return *screen;
}

} // namespace

namespace OVImportStoryboard {
void registerScenes() {
    UIStoryboard::registerScene(
        bundlePath(), name, "OVImportAudioViewController",
        [] { return std::make_shared<OVImportAudioViewController>(); }, true);
}
} // namespace OVImportStoryboard

void presentImportAudio(
    UIViewController& presenter, bool shouldConvertAllToM4A, const std::vector<OVImportApp>& appsToShow,
    std::function<void(std::optional<Foundation::URL>, std::optional<std::string>)> completion) {
    auto& screen = sharedScreen();
    if (!screen) {
        OVImportStoryboard::registerScenes();
        const auto storyboard = UIStoryboard::named(OVImportStoryboard::name, bundlePath());
        screen = storyboard ? std::dynamic_pointer_cast<OVImportAudioViewController>(
                                  storyboard->instantiateInitialViewController())
                            : nullptr;
        if (!screen)
            throw std::logic_error("The storyboard \"OVImport\" has no import screen");
    }
    screen->shouldConvertAllToM4A = shouldConvertAllToM4A;
    screen->appsToShow = appsToShow;
    screen->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
    screen->modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
    screen->cancelHandler = [completion] { completion(std::nullopt, std::nullopt); };
    screen->completionHandler = std::move(completion);
    presenter.present(screen, true);
}

std::shared_ptr<OVImportAudioViewController> sharedImportScreen() {
    return sharedScreen();
}

void forgetSharedImportScreen() {
    sharedScreen().reset();
}

} // namespace OVBasePackage
