#include "Velmora_Pro/App/ApplicationScenes.h"

#include "Velmora_Pro/App/MainStoryboard.h"
#include "Velmora_Pro/Onboarding/OnboardingStoryboard.h"

// Until the main screen joins the build, its route ends on an empty screen.
void registerApplicationScenes() {
    MainStoryboard::registerScenes({[] { return std::make_shared<UIKit::UIViewController>(); },
                                    [](const UIKit::UIViewController&) { return false; },
                                    [](UIKit::UIViewController&, const Foundation::URL&) {}},
                                   [] {
                                       return UIKit::UIStoryboard::named(OnboardingStoryboard::name)
                                           ->instantiateInitialViewController();
                                   });
    // The onboarding ends on the main storyboard's main screen.
    OnboardingStoryboard::registerStoryboard([] {
        return UIKit::UIStoryboard::named(MainStoryboard::name)->instantiateViewController(MainStoryboard::mainScene);
    });
}
