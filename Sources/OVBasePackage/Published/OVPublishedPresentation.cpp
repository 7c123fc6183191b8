/*
 * Shows an after-export screen from a request. Each public function picks a scene and its
 * controller class and settles the title if the request has none; the shared template then
 * registers the scenes, builds the controller, moves the request into it and presents it. The
 * screen's inputs are filled in before presentation, since its view reads them while loading.
 */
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

// Builds the scene `scene` of the package's storyboard as a `Screen`, fills it in and presents it
// over `presenter`'s context, cross-dissolving in.
template <typename Screen>
void presentScene(UIViewController& presenter, const char* scene, OVPublishedRequest request) {
    // The scenes have to be registered before the storyboard is asked for one. Doing it here means
    // that callers need no set-up step of their own.
    OVPublishedStoryboard::registerScenes();
    const auto storyboard =
        UIStoryboard::named(OVPublishedStoryboard::name, OVPublishedStoryboard::bundlePath());
    // The cast gives null when the scene's controller is of another class, so a wrong pairing of
    // scene and template argument ends in the exception below, as a missing storyboard does.
    auto screen = storyboard ? std::dynamic_pointer_cast<Screen>(storyboard->instantiateViewController(scene))
                             : nullptr;
    if (!screen)
        throw std::logic_error(std::string("The storyboard \"OVPublished\" has no scene \"") + scene +
                               "\" of its class");
    screen->customPageTitle = std::move(request.title);
    screen->buttonConfiguration = std::move(request.buttons);
    screen->transcriptionAppId = std::move(request.transcriptionAppId);
    screen->transcriptionBackendKey = std::move(request.transcriptionBackendKey);
    screen->transcriptionUrl = std::move(request.transcriptionUrl);
    // The video screens read this while their view loads, to embed the movie and take its
    // proportions, so it must be in place before anything touches the view.
    screen->outputUrlString = std::move(request.exportUrlString);
    screen->exportName = std::move(request.exportName);
    screen->sharingTextProvider = std::move(request.sharingTextProvider);
    // A colour that is not given leaves the controller's own default untouched.
    if (request.buttonColor)
        screen->buttonColor = *request.buttonColor;
    if (request.buttonTextColor)
        screen->buttonTextColor = *request.buttonTextColor;
    // Calling an empty std::function throws, so a request without a handler gets one that does
    // nothing.
    screen->closeHandler = request.closeHandler ? std::move(request.closeHandler) : [] {};
    screen->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
    screen->modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
    presenter.present(screen, true);
}

// The request with its title, or the default looked up in the package's strings when it has none.
OVPublishedRequest titledFromPackage(OVPublishedRequest request, const std::string& fallback) {
    // The fallback is the lookup key as well as the English text. A title the caller supplied is
    // passed on as it is, without a lookup.
    if (request.title.empty())
        request.title = sharedPackageBundle().localizedString(fallback);
    return request;
}

} // namespace

void presentAudioPublished(UIViewController& presenter, OVPublishedRequest request) {
    presentScene<OVAudioPublishedViewController>(
        presenter, OVPublishedStoryboard::audioPublishedScene,
        titledFromPackage(std::move(request), "Audio Successfully Generated!"));
}

void presentAudioPublishedV2(UIViewController& presenter, OVPublishedRequest request) {
    // This one title comes from the embedding application's own strings.
    if (request.title.empty())
        request.title = Foundation::NSLocalizedString("Here is Your Mix!");
    presentScene<OVAudioPublishedV2ViewController>(presenter, OVPublishedStoryboard::audioPublishedV2Scene,
                                                   std::move(request));
}

void presentVideoPublished(UIViewController& presenter, OVPublishedRequest request) {
    presentScene<OVVideoPublishedViewController>(
        presenter, OVPublishedStoryboard::videoPublishedScene,
        titledFromPackage(std::move(request), "Video Successfully Generated!"));
}

void presentVideoPublishedV2(UIViewController& presenter, OVPublishedRequest request) {
    presentScene<OVVideoPublishedV2ViewController>(
        presenter, OVPublishedStoryboard::videoPublishedV2Scene,
        titledFromPackage(std::move(request), "Video Successfully Generated!"));
}

} // namespace OVBasePackage
