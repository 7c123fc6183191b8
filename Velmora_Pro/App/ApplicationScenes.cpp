#include "Velmora_Pro/App/ApplicationScenes.h"

#include "UIKit/Controllers/UIStoryboard.h"
#include "Velmora_Pro/App/AppDelegate.h"
#include "Velmora_Pro/App/MainStoryboard.h"
#include "Velmora_Pro/MainScreen/MainViewController.h"
#include "Velmora_Pro/Onboarding/OnboardingStoryboard.h"

using UIKit::UIStoryboard;
using UIKit::UIViewController;

namespace VelmoraPro {

void registerApplicationScenes() {
    MainStoryboard::registerScenes(
        {[]() -> std::shared_ptr<UIViewController> {
             auto delegate = AppDelegate::instance();
             return delegate ? std::make_shared<MainViewController>(delegate->recording) : nullptr;
         },
         [](const UIViewController& controller) {
             return dynamic_cast<const MainViewController*>(&controller) != nullptr;
         },
         [](UIViewController& mainScreen, const Foundation::URL& url) {
             static_cast<MainViewController&>(mainScreen).setImportedFileToProcess(url);
         }},
        []() -> std::shared_ptr<UIViewController> {
            auto onboarding = UIStoryboard::named(OnboardingStoryboard::name);
            return onboarding ? onboarding->instantiateInitialViewController() : nullptr;
        });
    // The onboarding ends on the main storyboard's main screen, which opens what its button named.
    OnboardingStoryboard::registerStoryboard(
        []() -> std::shared_ptr<UIViewController> {
            auto main = UIStoryboard::named(MainStoryboard::name);
            return main ? main->instantiateViewController(MainStoryboard::mainScene) : nullptr;
        },
        [](UIViewController& mainScreen, OnboardingStoryboard::FirstFile choice) {
            if (auto* screen = dynamic_cast<MainViewController*>(&mainScreen))
                screen->openFirstFile(choice == OnboardingStoryboard::FirstFile::mediaLibrary);
        });
}

} // namespace VelmoraPro
