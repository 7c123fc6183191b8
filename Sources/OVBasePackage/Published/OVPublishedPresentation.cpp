#include "OVBasePackage/Published/OVPublishedPresentation.h"

#include "Foundation/Bundle.h"
#include "OVBasePackage/Published/OVAudioPublishedV2ViewController.h"
#include "OVBasePackage/Published/OVPublishedStoryboard.h"
#include "OVBasePackage/Published/OVVideoPublishedV2ViewController.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UIStoryboard.h"

#include <stdexcept>

using namespace UIKit;

namespace OVBasePackage {
namespace {

// What the presenter of an after-export screen fills in before showing it.
struct ScreenContract {
    const std::vector<OVPublishedButtonConfig>& buttons;
    std::string title;
    const std::string& transcriptionAppId;
    const std::string& transcriptionBackendKey;
    const std::optional<Foundation::URL>& transcriptionUrl;
    const std::string& exportUrlString;
    const std::string& exportName;
    std::shared_ptr<const UIActivityItemProvider> sharingTextProvider;
    const std::optional<UIColor>& buttonColor;
    const std::optional<UIColor>& buttonTextColor;
    std::function<void()> closeHandler;
};

// Builds the scene `scene` of the package's storyboard as a `Screen`, fills it in and presents it
// over `presenter`'s context, cross-dissolving in.
template <typename Screen>
void presentScene(UIViewController& presenter, const char* scene, ScreenContract contract) {
    OVPublishedStoryboard::registerScenes();
    const auto storyboard =
        UIStoryboard::named(OVPublishedStoryboard::name, OVPublishedStoryboard::bundlePath());
    auto screen = storyboard ? std::dynamic_pointer_cast<Screen>(storyboard->instantiateViewController(scene))
                             : nullptr;
    if (!screen)
        throw std::logic_error(std::string("The storyboard \"OVPublished\" has no scene \"") + scene +
                               "\" of its class");
    screen->customPageTitle = contract.title;
    screen->buttonConfiguration = contract.buttons;
    screen->transcriptionAppId = contract.transcriptionAppId;
    screen->transcriptionBackendKey = contract.transcriptionBackendKey;
    screen->transcriptionUrl = contract.transcriptionUrl;
    screen->outputUrlString = contract.exportUrlString;
    screen->exportName = contract.exportName;
    screen->sharingTextProvider = std::move(contract.sharingTextProvider);
    if (contract.buttonColor)
        screen->buttonColor = *contract.buttonColor;
    if (contract.buttonTextColor)
        screen->buttonTextColor = *contract.buttonTextColor;
    screen->closeHandler = contract.closeHandler ? std::move(contract.closeHandler) : [] {};
    screen->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
    screen->modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
    presenter.present(screen, true);
}

// The title given, else the default, looked up in the package's strings.
std::string titleOrPackageDefault(const std::string& title, const std::string& fallback) {
    return title.empty() ? sharedPackageBundle().localizedString(fallback) : title;
}

} // namespace

void presentAudioPublished(UIViewController& presenter, const std::vector<OVPublishedButtonConfig>& with,
                           const std::string& title, const std::string& transcriptionAppId,
                           const std::string& transcriptionBackendKey,
                           const std::optional<Foundation::URL>& transcriptionUrl,
                           const std::string& exportUrlString, const std::string& exportName,
                           std::shared_ptr<const UIActivityItemProvider> sharingTextProvider,
                           const std::optional<UIColor>& buttonColor,
                           const std::optional<UIColor>& buttonTextColor,
                           std::function<void()> closeHandler) {
    presentScene<OVAudioPublishedViewController>(
        presenter, OVPublishedStoryboard::audioPublishedScene,
        {with, titleOrPackageDefault(title, "Audio Successfully Generated!"), transcriptionAppId,
         transcriptionBackendKey, transcriptionUrl, exportUrlString, exportName,
         std::move(sharingTextProvider), buttonColor, buttonTextColor, std::move(closeHandler)});
}

void presentAudioPublishedV2(UIViewController& presenter, const std::vector<OVPublishedButtonConfig>& with,
                             const std::string& title, const std::string& transcriptionAppId,
                             const std::string& transcriptionBackendKey,
                             const std::optional<Foundation::URL>& transcriptionUrl,
                             const std::string& exportUrlString, const std::string& exportName,
                             std::shared_ptr<const UIActivityItemProvider> sharingTextProvider,
                             const std::optional<UIColor>& buttonColor,
                             const std::optional<UIColor>& buttonTextColor,
                             std::function<void()> closeHandler) {
    // This one title comes from the embedding application's own strings.
    presentScene<OVAudioPublishedV2ViewController>(
        presenter, OVPublishedStoryboard::audioPublishedV2Scene,
        {with, title.empty() ? Foundation::NSLocalizedString("Here is Your Mix!") : title, transcriptionAppId,
         transcriptionBackendKey, transcriptionUrl, exportUrlString, exportName,
         std::move(sharingTextProvider), buttonColor, buttonTextColor, std::move(closeHandler)});
}

void presentVideoPublished(UIViewController& presenter, const std::vector<OVPublishedButtonConfig>& with,
                           const std::string& title, const std::string& transcriptionAppId,
                           const std::string& transcriptionBackendKey,
                           const std::optional<Foundation::URL>& transcriptionUrl,
                           const std::string& exportUrlString, const std::string& exportName,
                           std::shared_ptr<const UIActivityItemProvider> sharingTextProvider,
                           const std::optional<UIColor>& buttonColor,
                           const std::optional<UIColor>& buttonTextColor,
                           std::function<void()> closeHandler) {
    presentScene<OVVideoPublishedViewController>(
        presenter, OVPublishedStoryboard::videoPublishedScene,
        {with, titleOrPackageDefault(title, "Video Successfully Generated!"), transcriptionAppId,
         transcriptionBackendKey, transcriptionUrl, exportUrlString, exportName,
         std::move(sharingTextProvider), buttonColor, buttonTextColor, std::move(closeHandler)});
}

void presentVideoPublishedV2(UIViewController& presenter, const std::vector<OVPublishedButtonConfig>& with,
                             const std::string& title, const std::string& transcriptionAppId,
                             const std::string& transcriptionBackendKey,
                             const std::optional<Foundation::URL>& transcriptionUrl,
                             const std::string& exportUrlString, const std::string& exportName,
                             std::shared_ptr<const UIActivityItemProvider> sharingTextProvider,
                             const std::optional<UIColor>& buttonColor,
                             const std::optional<UIColor>& buttonTextColor,
                             std::function<void()> closeHandler) {
    presentScene<OVVideoPublishedV2ViewController>(
        presenter, OVPublishedStoryboard::videoPublishedV2Scene,
        {with, titleOrPackageDefault(title, "Video Successfully Generated!"), transcriptionAppId,
         transcriptionBackendKey, transcriptionUrl, exportUrlString, exportName,
         std::move(sharingTextProvider), buttonColor, buttonTextColor, std::move(closeHandler)});
}

} // namespace OVBasePackage
