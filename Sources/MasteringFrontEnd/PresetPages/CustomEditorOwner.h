#pragma once

#include "MasteringFrontEnd/PresetPages/CustomBandEditing.h"

#include <functional>
#include <memory>

namespace OVBasePackage {

class OVCustomEffectView;

// A screen with the six-band editor among its preset pages: what the editor's edits, its reset and
// its request for a typed frequency reach.
class CustomEditorOwner {
public:
    virtual ~CustomEditorOwner() = default;

    // An edit of band `eqIndex` (0 to 5) in the editor.
    virtual void customQChanged(float Q, int eqIndex) = 0;
    virtual void customFrequencyChanged(float frequency, int eqIndex) = 0;
    virtual void customGainChanged(float gain, int eqIndex) = 0;
    virtual void customEnabledChanged(bool enabled, int eqIndex) = 0;
    // The editor's reset, after its strips went back to the fresh bands.
    virtual void customEQReset() = 0;
    // Asks for a typed frequency of band `sliderIndex` of the editor `v` between `min` and `max` Hz.
    virtual void showFrequencyInput(float frequency, float min, float max, int sliderIndex,
                                    const std::shared_ptr<OVCustomEffectView>& v) = 0;
};

// What a screen does beyond its hooks with the editor's edits.
struct CustomEditorFollowUp {
    // After each band edit the owner took.
    std::function<void(BandField field, float value, int eqIndex)> afterEdit;
    // On the reset, after the strips and before the owner's customEQReset().
    std::function<void()> beforeReset;
};

// Connects the editor's band edits, reset and request for a typed frequency to `owner`, which the
// editor holds weakly (the screen holds its pages): once the owner is gone they do nothing. The
// reset puts the strips back to the fresh bands before the owner hears of it.
void connectCustomEditor(const std::shared_ptr<OVCustomEffectView>& editor,
                         std::weak_ptr<CustomEditorOwner> owner, CustomEditorFollowUp followUp = {});

} // namespace OVBasePackage
