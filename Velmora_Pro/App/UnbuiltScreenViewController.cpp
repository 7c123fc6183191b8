#include "Velmora_Pro/App/UnbuiltScreenViewController.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"

namespace VelmoraPro {

UnbuiltScreenViewController::UnbuiltScreenViewController(std::string sceneName)
    : sceneName_(std::move(sceneName)) {}

void UnbuiltScreenViewController::viewDidAppear(bool animated) {
    DelayReverbBaseViewController::viewDidAppear(animated);
    Foundation::NSLog("The screen " + sceneName_ + " is not available yet");
    // Dismissed once the presentation that showed it has ended.
    const auto weak = std::weak_ptr<UIKit::UIViewController>(shared_from_this());
    Foundation::DispatchQueue::main().async([weak] {
        auto self = std::dynamic_pointer_cast<UnbuiltScreenViewController>(weak.lock());
        if (!self)
            return;
        self->closeHandler();
        self->dismiss(true);
    });
}

} // namespace VelmoraPro
