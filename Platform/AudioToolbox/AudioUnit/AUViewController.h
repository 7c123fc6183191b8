#pragma once

#include "AudioToolbox/AudioUnit/AUParameterMirror.h"
#include "UIKit/Controllers/UIViewController.h"

#include <functional>
#include <memory>
#include <utility>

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
    // The audio unit's bypass, which its host keeps apart from the parameters: `writer` hands the
    // host a change, and setShouldBypassEffect() makes one (nothing happens without a writer).
    using BypassWriter = std::function<void(bool shouldBypass)>;
    void setBypassWriter(BypassWriter writer) { bypassWriter_ = std::move(writer); }
    void setShouldBypassEffect(bool shouldBypass) const {
        if (bypassWriter_)
            bypassWriter_(shouldBypass);
    }

protected:
    virtual void parametersDidChange() {}

private:
    std::shared_ptr<AUParameterMirror> parameters_;
    BypassWriter bypassWriter_;
};

} // namespace AudioToolbox
