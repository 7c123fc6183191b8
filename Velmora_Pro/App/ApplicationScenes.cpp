#include "Velmora_Pro/App/ApplicationScenes.h"

#include "Velmora_Pro/App/AppDelegate.h"
#include "Velmora_Pro/App/MainStoryboard.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/MainScreen/MainViewController.h"
#include "Velmora_Pro/Onboarding/OnboardingStoryboard.h"

void registerApplicationScenes() {
    MainStoryboard::registerScenes({[] {
                                        // The main screen drives the delegate's one engine.
                                        auto delegate = AppDelegate::instance();
                                        auto engine = delegate ? delegate->audioEngine : std::make_shared<VLAudioEngine>();
                                        return std::make_shared<MainViewController>(engine);
                                    },
                                    [](const UIKit::UIViewController& controller) {
                                        return dynamic_cast<const MainViewController*>(&controller) != nullptr;
                                    },
                                    [](UIKit::UIViewController& controller, const Foundation::URL& url) {
                                        static_cast<MainViewController&>(controller).setImportedFileToProcess(url);
                                    }},
                                   [] {
                                       return UIKit::UIStoryboard::named(OnboardingStoryboard::name)
                                           ->instantiateInitialViewController();
                                   });
    // The onboarding ends on the main storyboard's main screen.
    OnboardingStoryboard::registerStoryboard([] {
        return UIKit::UIStoryboard::named(MainStoryboard::name)->instantiateViewController(MainStoryboard::mainScene);
    });
}
