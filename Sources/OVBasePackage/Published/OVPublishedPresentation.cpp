#include "OVBasePackage/Published/OVPublishedPresentation.h"

#include "OVBasePackage/Published/OVAudioPublishedViewController.h"
#include "OVBasePackage/Published/OVPublishedStoryboard.h"
#include "UIKit/BundleResources.h"
#include "UIKit/UIStoryboard.h"

#include <stdexcept>

using namespace UIKit;

namespace OVBasePackage {

void presentAudioPublished(UIViewController& presenter, const std::vector<OVPublishedButtonConfig>& with,
                           const std::string& title, const std::string& transcriptionAppId,
                           const std::string& transcriptionBackendKey,
                           const std::optional<Foundation::URL>& transcriptionUrl,
                           const std::string& exportUrlString, const std::string& exportName,
                           std::shared_ptr<const UIKit::UIActivityItemProvider> sharingTextProvider,
                           const std::optional<UIColor>& buttonColor,
                           const std::optional<UIColor>& buttonTextColor,
                           std::function<void()> closeHandler) {
    OVPublishedStoryboard::registerScenes();
    const auto storyboard =
        UIStoryboard::named(OVPublishedStoryboard::name, OVPublishedStoryboard::bundlePath());
    auto screen = storyboard
                      ? std::dynamic_pointer_cast<OVAudioPublishedViewController>(
                            storyboard->instantiateViewController(OVPublishedStoryboard::audioPublishedScene))
                      : nullptr;
    if (!screen)
        throw std::logic_error("The storyboard \"OVPublished\" has no audio after-export scene of its class");
    screen->customPageTitle =
        title.empty() ? sharedPackageBundle().localizedString("Audio Successfully Generated!") : title;
    screen->buttonConfiguration = with;
    screen->transcriptionAppId = transcriptionAppId;
    screen->transcriptionBackendKey = transcriptionBackendKey;
    screen->transcriptionUrl = transcriptionUrl;
    screen->outputUrlString = exportUrlString;
    screen->exportName = exportName;
    screen->sharingTextProvider = std::move(sharingTextProvider);
    if (buttonColor)
        screen->buttonColor = *buttonColor;
    if (buttonTextColor)
        screen->buttonTextColor = *buttonTextColor;
    screen->closeHandler = closeHandler ? std::move(closeHandler) : [] {};
    screen->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
    screen->modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
    presenter.present(screen, true);
}

} // namespace OVBasePackage
