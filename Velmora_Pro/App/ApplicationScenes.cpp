#include "Velmora_Pro/App/ApplicationScenes.h"

#include "Velmora_Pro/App/AppDelegate.h"
#include "Velmora_Pro/App/MainStoryboard.h"
#include "Velmora_Pro/MainScreen/MainViewController.h"
#include "Velmora_Pro/Onboarding/OnboardingStoryboard.h"

using UIKit::UIViewController;

void registerApplicationScenes() {
    MainStoryboard::registerScenes(
        {[]() -> std::shared_ptr<UIViewController> {
             auto delegate = AppDelegate::instance();
             return delegate ? std::make_shared<MainViewController>(delegate->audioEngine) : nullptr;
         },
         [](const UIViewController& controller) { return dynamic_cast<const MainViewController*>(&controller) != nullptr; },
         [](UIViewController& controller, const Foundation::URL& url) {
             static_cast<MainViewController&>(controller).setImportedFileToProcess(url);
         }},
        [] { return UIKit::UIStoryboard::named(OnboardingStoryboard::name)->instantiateInitialViewController(); });
    // The onboarding ends on the main storyboard's main screen.
    OnboardingStoryboard::registerStoryboard([] {
        return UIKit::UIStoryboard::named(MainStoryboard::name)->instantiateViewController(MainStoryboard::mainScene);
    });
}
