#pragma once

#include "AudioToolbox/AudioUnit/AUParameterMirror.h"
#include "UIKit/UIViewController.h"

#include <memory>

namespace AudioToolbox {

// The base of an audio unit's own screen. The screen reaches the audio unit only through its
// parameters: `parameters()` holds their values as the audio unit's side last told them, and an
// edit on the screen goes back through it.
class AUViewController : public UIKit::UIViewController {
public:
    using UIKit::UIViewController::UIViewController;

    const std::shared_ptr<AUParameterMirror>& parameters() const { return parameters_; }
    // Hands the screen the parameters of the audio unit it shows; parametersDidChange() follows.
    void setParameters(std::shared_ptr<AUParameterMirror> parameters);

protected:
    virtual void parametersDidChange() {}

private:
    std::shared_ptr<AUParameterMirror> parameters_;
};

} // namespace AudioToolbox
