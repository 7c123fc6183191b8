#pragma once

#include "Velmora_Pro/Onboarding/IntroBaseViewController.h"

#include "UIKit/Controls/UIButton.h"

#include <functional>
#include <memory>

namespace VelmoraPro {

// The last onboarding page: two buttons, either of which ends the onboarding.
class IntroStartViewController : public IntroBaseViewController {
public:
    using IntroBaseViewController::IntroBaseViewController;

    std::shared_ptr<UIKit::UIButton> startPhotosButton;
    std::function<void()> buttonPhotosTapHandler = [] {};
    std::function<void()> buttonDiskTapHandler = [] {};

    void viewDidLoad() override;
    void buttonPhotosTapped(UIKit::UIControl& sender);
    void buttonDiskTapped(UIKit::UIControl& sender);
};

} // namespace VelmoraPro
