#pragma once

// A host of one instance of the mastering equaliser, driven through its LV2 descriptor as an
// outside host drives it: every port connected before the first run(), control values that
// change only between runs, and audio in blocks of up to the size it was made for.

#include "Velmora_Pro_Extension/AudioUnit/AUv3FilterParam.h"
#include "Velmora_Pro_Extension/LV2/LV2Ports.h"

#include <lv2/core/lv2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace TestSupport {

class LV2PluginHost {
public:
    LV2PluginHost(const LV2_Descriptor& descriptor, double sampleRate, uint32_t maximumBlock)
        : descriptor_(descriptor), handle_(descriptor.instantiate(&descriptor, sampleRate, "", features_)),
          maximumBlock_(maximumBlock) {
        for (auto* buffers : {&inputs_, &outputs_}) {
            for (auto& buffer : *buffers)
                buffer.assign(maximumBlock, 0.0f);
        }
        resetControls();
        if (!handle_)
            return;
        for (uint32_t port = 0; port <= VelmoraExtension::kLV2EnabledPort; ++port)
            descriptor_.connect_port(handle_, port, &controls_[port]);
        for (uint32_t c = 0; c < 2; ++c) {
            descriptor_.connect_port(handle_, VelmoraExtension::kLV2InputPorts[c], inputs_[c].data());
            descriptor_.connect_port(handle_, VelmoraExtension::kLV2OutputPorts[c], outputs_[c].data());
        }
        if (descriptor_.activate)
            descriptor_.activate(handle_);
    }
    ~LV2PluginHost() {
        if (!handle_)
            return;
        if (descriptor_.deactivate)
            descriptor_.deactivate(handle_);
        descriptor_.cleanup(handle_);
    }
    LV2PluginHost(const LV2PluginHost&) = delete;
    LV2PluginHost& operator=(const LV2PluginHost&) = delete;

    // False when the plug-in refused to instantiate.
    bool instantiated() const { return handle_ != nullptr; }

    // Port indices 0 to 26 are the parameters' addresses; kLV2EnabledPort is the host's switch.
    void setControl(uint32_t port, float value) { controls_.at(port) = value; }
    void setControl(VelmoraExtension::AUv3FilterParam parameter, float value) {
        setControl(uint32_t(parameter), value);
    }
    // Every control back to the default the TTL declares.
    void resetControls() {
        for (uint64_t address = 0; address < VelmoraExtension::kAUv3FilterParamCount; ++address)
            controls_[address] =
                VelmoraExtension::info(VelmoraExtension::AUv3FilterParam(address)).initialValue;
        controls_[VelmoraExtension::kLV2EnabledPort] = 1;
    }

    // Runs one block of `frames` (at most the maximum block) from the two input channels; the
    // result is in output(0) and output(1).
    void run(const float* left, const float* right, uint32_t frames) {
        frames = std::min(frames, maximumBlock_);
        std::copy_n(left, frames, inputs_[0].data());
        std::copy_n(right, frames, inputs_[1].data());
        descriptor_.run(handle_, frames);
    }
    const float* output(uint32_t channel) const { return outputs_[channel].data(); }

private:
    const LV2_Descriptor& descriptor_;
    const LV2_Feature* const features_[1] = {nullptr};
    LV2_Handle handle_;
    uint32_t maximumBlock_;
    std::array<float, VelmoraExtension::kLV2EnabledPort + 1> controls_{};
    std::array<std::vector<float>, 2> inputs_, outputs_;
};

} // namespace TestSupport
