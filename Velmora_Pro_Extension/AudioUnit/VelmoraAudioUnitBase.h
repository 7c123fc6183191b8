#pragma once

#include "Velmora_Pro_Extension/AudioUnit/AUv3Base.h"
#include "Velmora_Pro_Extension/AudioUnit/ParameterSound.h"
#include "Velmora_Pro_Extension/AudioUnit/ParameterValues.h"

#include <map>
#include <memory>
#include <string>

namespace VelmoraExtension {

// The parameter side of the audio unit: the tree and the 27 values, from which the unit derives
// its gain and chain whenever one changes (through the tree, a restored state, a render event).
class VelmoraAudioUnitBase : public AUv3Base {
public:
    VelmoraAudioUnitBase(const AudioToolbox::AudioComponentDescription& description,
                         AudioToolbox::AudioComponentInstantiationOptions options);
    ~VelmoraAudioUnitBase() override;

    std::shared_ptr<AudioToolbox::AUParameterTree> parameterTree() const override { return parameterTree_; }
    void setParameterTree(std::shared_ptr<AudioToolbox::AUParameterTree> tree) {
        parameterTree_ = std::move(tree);
    }

    // The value of the "gain" parameter, which the sound reaches at its next render segment.
    double gain() const { return values_.value(AUv3FilterParam::gain); }

    // Each parameter's value under its identifier.
    std::map<std::string, float> storedParameters() const;
    // Sets every known identifier's value; others are ignored.
    void setStoredParameters(const std::map<std::string, float>& values);

    // The chain is made anew for the output rate.
    bool allocateRenderResourcesAndReturnError(AudioToolbox::AUError* error = nullptr) override;

protected:
    // A value from the host or the screen, kept in range; the sound follows at the next render
    // segment.
    void storeParameterValue(AudioToolbox::AUParameterAddress address, AudioToolbox::AUValue value);
    const ParameterValues& parameterValues() const { return values_; }

private:
    std::shared_ptr<AudioToolbox::AUParameterTree> parameterTree_;
    ParameterValues values_;
    ParameterSound sound_;
};

} // namespace VelmoraExtension
