#pragma once

#include "UIKit/UIViewController.h"

#include <functional>
#include <memory>

// The base of the delay and reverb editor screens. The presenting main screen sets the close
// handler; the editors call it when the background is tapped and then dismiss themselves.
class DelayReverbBaseViewController : public UIKit::UIViewController {
public:
    using UIViewController::UIViewController;

    std::function<void()> closeHandler = [] {};
    // The panel shown over the controls while the editor's effect is switched off.
    std::shared_ptr<UIKit::UIView> inactiveOverlayView;

    void viewDidLoad() override;
};
