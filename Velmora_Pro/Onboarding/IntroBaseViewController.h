#pragma once

#include "UIKit/Controllers/UIViewController.h"

#include <string>

namespace VelmoraPro {

// The base of every onboarding page. A page's view comes from the nib of the onboarding storyboard
// named after its scene; the page itself is transparent over the onboarding's background picture.
class IntroBaseViewController : public UIKit::UIViewController {
public:
    IntroBaseViewController() = default;
    explicit IntroBaseViewController(std::string nibName) : UIViewController(std::move(nibName), "") {}

    void viewDidLoad() override;
};

// The first page.
class IntroWelcomeViewController : public IntroBaseViewController {
public:
    using IntroBaseViewController::IntroBaseViewController;
};

// An information page.
class IntroStepViewController : public IntroBaseViewController {
public:
    using IntroBaseViewController::IntroBaseViewController;
};

} // namespace VelmoraPro
