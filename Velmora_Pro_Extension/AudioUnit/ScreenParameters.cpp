/*
 * Builds the screen's parameters from the mastering table and feeds them values that arrive as raw
 * port buffers. A port number is also the table address, so no mapping between the two is needed.
 */
#include "Velmora_Pro_Extension/AudioUnit/ScreenParameters.h"

#include "MasteringModel/Parameters/MasteringParameters.h"

#include <cstring>
#include <utility>
#include <vector>

namespace VelmoraExtension {

std::shared_ptr<AudioToolbox::AUParameterMirror>
makeScreenParameters(AudioToolbox::AUParameterMirror::Writer writer) {
    std::vector<AudioToolbox::AUParameterMirror::Parameter> parameters;
    for (size_t address = 0; address < MasteringModel::kMasteringParameters.size(); ++address) {
        const auto& p = MasteringModel::kMasteringParameters[address];
        parameters.push_back({address, p.identifier, p.minimum, p.maximum, p.initialValue});
    }
    return std::make_shared<AudioToolbox::AUParameterMirror>(std::move(parameters), std::move(writer));
}

bool receivePortEvent(AudioToolbox::AUParameterMirror& parameters, uint32_t port, uint32_t size,
                      uint32_t format, const void* buffer) {
    // Everything is checked before the buffer is touched; the exact size keeps the copy below
    // inside it.
    if (format != 0 || size != sizeof(float) || !buffer || port >= MasteringModel::kMasteringParameterCount)
        return false;
    float value;
    // Copied bytewise, since an untyped buffer need not be aligned for a float.
    std::memcpy(&value, buffer, sizeof value);
    return parameters.receiveValue(port, value);
}

} // namespace VelmoraExtension
