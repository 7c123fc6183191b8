#pragma once

#include "UIKit/Controllers/UIViewController.h"

#include <functional>
#include <memory>

namespace VelmoraPro {

class VLAudioEngine;

// The base of the delay and reverb editor screens. The presenting main screen sets the close
// handler; the editors call it when the background is tapped or the escape key pressed, and then
// dismiss themselves.
class DelayReverbBaseViewController : public UIKit::UIViewController {
public:
    explicit DelayReverbBaseViewController(std::shared_ptr<VLAudioEngine> audioEngine = nullptr)
        : audioEngine(std::move(audioEngine)) {}

    // The engine whose effects the editor changes; the presenting screen sets it before the view loads.
    std::shared_ptr<VLAudioEngine> audioEngine;
    std::function<void()> closeHandler = [] {};
    // The panel shown over the controls while the editor's effect is switched off.
    std::shared_ptr<UIKit::UIView> inactiveOverlayView;

    void viewDidLoad() override;
    bool accessibilityPerformEscape() override;

protected:
    // Calls the close handler, then dismisses the editor.
    void closeEditor();
};

} // namespace VelmoraPro
