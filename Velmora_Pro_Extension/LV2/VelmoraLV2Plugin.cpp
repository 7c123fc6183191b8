// The LV2 face of the audio unit: ports become its parameters, bypass and buses, run() its render
// block. Changed control ports reach the unit as parameter events at the start of the slice, so
// the new chain is made inside run() without allocating.
#include "Velmora_Pro_Extension/AudioUnit/VelmoraAudioUnitFactory.h"
#include "Velmora_Pro_Extension/LV2/LV2Ports.h"

#include <lv2/core/lv2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

using namespace AudioToolbox;
using namespace VelmoraExtension;

// Longer host blocks are split: 10000 frames are rendered as slices of 4096, 4096 and 1808.
constexpr AUAudioFrameCount kMaximumSlice = 4096;

// connect() only stores the host's pointers, and run() reads through them, so a port can be moved
// between runs without touching the unit. The pull block captures this object's address, so an
// instance has to stay where make() put it.
class VelmoraLV2Plugin {
public:
    static VelmoraLV2Plugin* make(double sampleRate) {
        // The owner deletes the half-built plug-in on each early return; only a fully prepared one
        // is released to the host.
        auto plugin = std::unique_ptr<VelmoraLV2Plugin>(new VelmoraLV2Plugin());
        VelmoraAudioUnitFactory factory;
        plugin->unit_ = factory.createAudioUnitWithComponentDescription(kVelmoraProComponentDescription);
        const auto format = AVFoundation::AVAudioFormat::standard(sampleRate, 2);
        // Both formats and the slice limit are set before allocation, which prepares the unit for
        // them. A refused format or a failed allocation gives the host a null handle, LV2's sign
        // that instantiation failed.
        if (!(*plugin->unit_->inputBusses())[0]->setFormat(format) ||
            !(*plugin->unit_->outputBusses())[0]->setFormat(format)) {
            return nullptr;
        }
        plugin->unit_->setMaximumFramesToRender(kMaximumSlice);
        if (!plugin->unit_->allocateRenderResourcesAndReturnError()) {
            return nullptr;
        }
        plugin->render_ = plugin->unit_->renderBlock();
        return plugin.release();
    }

    void connect(uint32_t port, void* data) {
        if (port < kAUv3FilterParamCount) {
            controls_[port] = static_cast<const float*>(data);
        } else if (port == kLV2EnabledPort) {
            enabled_ = static_cast<const float*>(data);
        } else if (port == kLV2InputPorts[0] || port == kLV2InputPorts[1]) {
            // The two input ports are consecutive, so the difference is 0 for the left and 1 for
            // the right; the outputs work the same way.
            inputs_[port - kLV2InputPorts[0]] = static_cast<const float*>(data);
        } else if (port == kLV2OutputPorts[0] || port == kLV2OutputPorts[1]) {
            outputs_[port - kLV2OutputPorts[0]] = static_cast<float*>(data);
        }
    }

    void run(uint32_t frames) {
        if (enabled_) {
            const float enabled = *enabled_;
            // A value of 0.4 bypasses and 0.5 does not; NaN or infinity counts as on. With the
            // port unconnected, the bypass state stays as it was.
            unit_->setShouldBypassEffect(std::isfinite(enabled) && enabled < 0.5f);
        }
        AURenderEvent* events = changedControls();
        for (uint32_t done = 0; done < frames;) {
            const AUAudioFrameCount slice = std::min(frames - done, kMaximumSlice);
            renderSlice(done, slice, events);
            // The control ports are read once per run, so their events go with the first slice
            // only and are not applied again in later ones.
            events = nullptr;
            done += slice;
        }
    }

private:
    VelmoraLV2Plugin() {
        // NaN equals no number, so the first run sends an event for each connected port that holds
        // a number.
        std::fill(std::begin(lastSeen_), std::end(lastSeen_), std::numeric_limits<float>::quiet_NaN());
        pull_ = [this](AudioUnitRenderActionFlags*, const AudioTimeStamp*, AUAudioFrameCount frames, int64_t,
                       AudioBufferList* input) -> OSStatus {
            for (uint32_t c = 0; c < input->mNumberBuffers && c < 2; ++c) {
                std::memcpy(input->mBuffers[c].mData, inputs_[c] + pullOffset_, frames * sizeof(float));
            }
            return noErr;
        };
    }

    // Parameter events, all at the slice's start, for the control ports whose value changed.
    AURenderEvent* changedControls() {
        AURenderEvent* head = nullptr;
        AURenderEvent** link = &head;
        for (uint32_t port = 0; port < kAUv3FilterParamCount; ++port) {
            if (!controls_[port]) {
                continue;
            }
            const float value = *controls_[port];
            // The second test is needed because NaN differs even from itself: without it, a port
            // stuck at NaN would send an event on every run.
            if (value == lastSeen_[port] || (std::isnan(value) && std::isnan(lastSeen_[port]))) {
                continue;
            }
            lastSeen_[port] = value;
            // Each port has its own slot, so the list needs no allocation. The next run may
            // overwrite the slots, so the events are good only for the current one.
            AURenderEvent& event = events_[port];
            event.parameter = AUParameterEvent{
                nullptr, static_cast<AUEventSampleTime>(sampleTime_), AURenderEventType::parameter, 0, port,
                value};
            *link = &event;
            // The next event hooks in here, which keeps the list in port order; the last one keeps
            // the null it was made with and so ends the list.
            link = &event.parameter.next;
        }
        return head;
    }

    void renderSlice(uint32_t offset, AUAudioFrameCount frames, const AURenderEvent* events) {
        AudioBufferList output;
        output.mNumberBuffers = 2;
        for (uint32_t c = 0; c < 2; ++c) {
            output.mBuffers[c] = AudioBuffer{1, frames * uint32_t(sizeof(float)), outputs_[c] + offset};
        }
        // Has to be set before the render call, because the pull block reads it during that call
        // to find this slice's input.
        pullOffset_ = offset;
        AudioTimeStamp timestamp{sampleTime_};
        AudioUnitRenderActionFlags flags = 0;
        render_(&flags, &timestamp, frames, 0, &output, events, pull_);
        // Runs on across slices and runs, so the next slice, and the events made for it, start
        // where this one ended.
        sampleTime_ += frames;
    }

    std::shared_ptr<AUAudioUnit> unit_;
    AUInternalRenderBlock render_;
    AURenderPullInputBlock pull_;
    const float* controls_[kAUv3FilterParamCount] = {};
    float lastSeen_[kAUv3FilterParamCount];
    AURenderEvent events_[kAUv3FilterParamCount];
    const float* enabled_ = nullptr;
    const float* inputs_[2] = {nullptr, nullptr};
    float* outputs_[2] = {nullptr, nullptr};
    uint32_t pullOffset_ = 0;
    double sampleTime_ = 0;
};

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const*) {
    return VelmoraLV2Plugin::make(sampleRate);
}

void connectPort(LV2_Handle instance, uint32_t port, void* data) {
    static_cast<VelmoraLV2Plugin*>(instance)->connect(port, data);
}

void run(LV2_Handle instance, uint32_t frames) {
    static_cast<VelmoraLV2Plugin*>(instance)->run(frames);
}

void cleanup(LV2_Handle instance) {
    delete static_cast<VelmoraLV2Plugin*>(instance);
}

// The null entries are LV2's optional activate, deactivate and extension_data; allocation is
// already done in make().
const LV2_Descriptor kDescriptor = {kLV2PluginURI, instantiate, connectPort, nullptr,
                                    run,           nullptr,     cleanup,     nullptr};

} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}
