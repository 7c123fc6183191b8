/*
 * Builds the parameter tree from the mastering table and connects it to the values the unit holds.
 * Each address gets one readable and writable parameter made from its table row. Writes to the
 * tree then pass through the observer into the unit's checked store, and the provider answers
 * reads from that same store.
 */
#include "Velmora_Pro_Extension/AudioUnit/VelmoraAudioUnit.h"

#include "Velmora_Pro_Extension/AudioUnit/ValueText.h"

#include "Foundation/Log.h"

namespace VelmoraExtension {

using namespace AudioToolbox;

VelmoraAudioUnit::VelmoraAudioUnit(const AudioComponentDescription& description,
                                   AudioComponentInstantiationOptions options)
    : VelmoraAudioUnitBase(description, options) {
    setupParameters();
}

void VelmoraAudioUnit::setupParameters() {
    std::vector<std::shared_ptr<AUParameter>> parameters;
    for (uint64_t address = 0; address < kAUv3FilterParamCount; ++address) {
        const auto& entry = info(AUv3FilterParam(address));
        auto parameter = AUParameterTree::createParameter(
            entry.identifier, entry.displayName, address, entry.minimum, entry.maximum,
            AudioUnitParameterUnit::generic,
            kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable);
        // Set before the observer exists, so this does not reach the store, which ParameterValues
        // has already filled with the same initial values.
        parameter->setValue(entry.initialValue);
        parameters.push_back(std::move(parameter));
    }
    auto tree = AUParameterTree::createTree(std::move(parameters));
    // This callback and the provider capture the unit by plain pointer, so the tree must not be
    // used once the unit is gone.
    tree->setImplementorValueObserver([this](const AUParameter& parameter, AUValue value) {
        storeParameterValue(parameter.address(), value);
    });
    tree->setImplementorValueProvider([this](const AUParameter& parameter) -> AUValue {
        const auto known = makeAUv3FilterParam(parameter.address());
        // An address that is no parameter reads as 0, because the value lookup itself checks no
        // bounds.
        if (!known) {
            return 0;
        }
        const AUValue value = parameterValues().value(*known);
        Foundation::NSLog("Value retreived:  " + valueText(value));
        return value;
    });
    setParameterTree(std::move(tree));
}

} // namespace VelmoraExtension
