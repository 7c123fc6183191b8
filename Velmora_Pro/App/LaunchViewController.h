#pragma once

#include "UIKit/Controllers/UIViewController.h"

namespace VelmoraPro {

// The first screen of the main storyboard and the window's root for the life of the process. Each
// time it appears it moves on: to the main screen once the onboarding has been shown, else to the
// onboarding.
class LaunchViewController : public UIKit::UIViewController {
public:
    void viewDidAppear(bool animated) override;
};

} // namespace VelmoraPro
