#include "Velmora_Pro/App/ApplicationScenes.h"

#include "Velmora_Pro/App/MainStoryboard.h"

// Until the main screen and the onboarding join the build, both routes end on an empty screen.
void registerApplicationScenes() {
    MainStoryboard::registerScenes({[] { return std::make_shared<UIKit::UIViewController>(); },
                                    [](const UIKit::UIViewController&) { return false; },
                                    [](UIKit::UIViewController&, const Foundation::URL&) {}},
                                   [] { return std::make_shared<UIKit::UIViewController>(); });
}
