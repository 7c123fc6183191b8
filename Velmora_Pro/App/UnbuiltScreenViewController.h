#pragma once

#include "Velmora_Pro/Controls/DelayReverbBaseViewController.h"

#include <string>

namespace VelmoraPro {

// Stands in for a screen the main screen reaches by a segue but that is not built yet (the reel and
// video export). It logs that the screen is missing, closes as an editor closes (its close handler,
// then dismissing itself) and leaves the main screen as it was.
class UnbuiltScreenViewController : public DelayReverbBaseViewController {
public:
    explicit UnbuiltScreenViewController(std::string sceneName);

    const std::string& sceneName() const { return sceneName_; }

    void viewDidAppear(bool animated) override;

private:
    std::string sceneName_;
};

} // namespace VelmoraPro
