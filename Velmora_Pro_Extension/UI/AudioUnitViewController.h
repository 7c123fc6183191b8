#pragma once

#include "Velmora_Pro_Extension/UI/ExtensionMainViewController.h"

#include <memory>

namespace VelmoraExtension {

// The top of the plug-in's screen: it follows the parameters the host delivers. Every change, and
// every layout pass, refreshes the page, the card's intensity, the gain slider and the custom
// bands from the parameter values, on the main queue. Parameters handed over again (the host made
// the plug-in anew) are followed from then on; the observer goes with the screen.
class AudioUnitViewController : public ExtensionMainViewController {
public:
    ~AudioUnitViewController() override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // Starts following the screen's parameters, when there are any and they are not followed yet.
    virtual void bindViewToAudioUnit();
    // Shows what the parameters hold.
    virtual void refreshFromParameters();
    // Copies the custom bands of the parameters into `preset` (when it is "custom") and into the
    // editor's strips.
    void syncCustomFilter(MasteringModel::Filter& preset);

protected:
    void parametersDidChange() override;

private:
    void scheduleRefresh();
    void stopFollowing();

    std::shared_ptr<AudioToolbox::AUParameterMirror> observed_;
    AudioToolbox::AUParameterMirror::ObserverToken observerToken_ = 0;
};

// The class a host's screen is made of; it adds nothing.
class AudioUnitProViewController : public AudioUnitViewController {};

} // namespace VelmoraExtension
