#include "OVBasePackage/Transcription/OVTranscriptionScene.h"

#include "OVBasePackage/Transcription/OVTranscriptionViewController.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UIStoryboard.h"

#include <stdexcept>

using namespace UIKit;

namespace OVBasePackage {

namespace {
std::string bundlePath() {
    return sharedPackageBundle().resourcePath().string();
}
} // namespace

void OVTranscriptionScene::registerScene() {
    UIStoryboard::registerScene(bundlePath(), storyboardName, identifier,
                                [] { return std::make_shared<OVTranscriptionViewController>(); });
}

void presentTranscription(UIViewController& presenter, const std::string& transcriptionAppId,
                          const std::string& transcriptionBackendKey,
                          const std::optional<Foundation::URL>& transcriptionUrl,
                          const std::optional<UIColor>& buttonColor,
                          const std::optional<UIColor>& buttonTextColor) {
    OVTranscriptionScene::registerScene();
    const auto storyboard = UIStoryboard::named(OVTranscriptionScene::storyboardName, bundlePath());
    auto screen = storyboard ? std::dynamic_pointer_cast<OVTranscriptionViewController>(
                                   storyboard->instantiateViewController(OVTranscriptionScene::identifier))
                             : nullptr;
    if (!screen)
        throw std::logic_error("The storyboard \"OVPublished\" has no transcription scene of its class");
    screen->transcriptionURL = transcriptionUrl;
    screen->appId = transcriptionAppId;
    screen->ovBackendKey = transcriptionBackendKey;
    if (buttonColor)
        screen->buttonColor = *buttonColor;
    if (buttonTextColor)
        screen->buttonTextColor = *buttonTextColor;
    screen->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
    screen->modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
    presenter.present(screen, true);
}

} // namespace OVBasePackage
