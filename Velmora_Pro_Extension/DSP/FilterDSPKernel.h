#pragma once

#include "MasteringModel/Biquads/FilterList.h"
#include "Velmora_Pro_Extension/DSP/BypassCrossfade.h"
#include "Velmora_Pro_Extension/DSP/DSPKernel.h"

#include <atomic>
#include <cstdint>

namespace VelmoraExtension {

class FilterDSPKernel;

// Lets the kernel's owner answer parameter events on the render thread and bring the gain and
// the chain up to date before each segment. Both calls must not lock, allocate or log.
class KernelParameterResponder {
public:
    virtual ~KernelParameterResponder() = default;
    virtual void parameterEventReceived(AudioToolbox::AUParameterAddress address,
                                        AudioToolbox::AUValue value) = 0;
    virtual void willRenderSegment(FilterDSPKernel& kernel) = 0;
};

// Multiplies every channel by one gain and runs channels 0 and 1 through the chain in use; later
// channels get the gain only. The responder sets the gain and the chain before each segment. Once
// the kernel sounds, a new gain glides to its value over the parameter glide time, and bypassing
// crossfades to the input over that time and back: the gain and the chain keep running while
// bypassed, so that the sound comes back as it would have been. An input sample that is not a
// finite number counts as silence, and one beyond kLargestInput as kLargestInput, so the output
// is always finite and the filters never lose their history.
class FilterDSPKernel : public DSPKernel {
public:
    static constexpr float kLargestInput = 1 << 20; // +120 dBFS

    // Before rendering starts.
    void setChannelCount(uint32_t channels) { channelCount_ = channels; }
    uint32_t channelCount() const { return channelCount_; }
    void setResponder(KernelParameterResponder* responder) { responder_ = responder; }
    // Not while rendering: the rate's glide length, and the next segment starts silent of glides.
    void prepare(double sampleRate);

    // Render thread (or before rendering starts): runs `chain` from now on. The chain stays owned
    // by the caller and must outlive its use.
    void useChain(const MasteringModel::FilterList* chain) { chain_ = chain; }
    // Whether a segment was rendered since prepare(): changes made now glide.
    bool sounding() const { return sounding_; }

    void setGain(float gain) { gain_.store(gain, std::memory_order_relaxed); }
    float gain() const { return gain_.load(std::memory_order_relaxed); }
    void setBypassed(bool bypassed) { bypassed_.store(bypassed, std::memory_order_relaxed); }
    bool bypassed() const { return bypassed_.load(std::memory_order_relaxed); }

    // The render block's buffers of the slice.
    void setBuffers(AudioToolbox::AudioBufferList* input, AudioToolbox::AudioBufferList* output) {
        inBufferListPtr_ = input;
        outBufferListPtr_ = output;
    }

    void renderSegment(AudioToolbox::AUAudioFrameCount frames,
                       AudioToolbox::AUAudioFrameCount bufferOffset) override;
    void handleParameterEvent(AudioToolbox::AUParameterAddress address,
                              AudioToolbox::AUAudioFrameCount rampDuration,
                              AudioToolbox::AUValue value) override;
    void onMidiEvent(const AudioToolbox::AUMIDIEvent&) override {}

private:
    // Multiplies one channel's frames by the gain from `state` on, gliding where a glide is under
    // way; returns the glide's state after the frames, the same for every channel.
    struct GainState {
        float value;
        uint32_t left;
    };
    GainState applyGain(GainState state, float* data, AudioToolbox::AUAudioFrameCount frames) const;
    // Gain and chain over one channel's frames in place, from `gain` on; returns the gain after.
    GainState process(GainState gain, float* data, AudioToolbox::AUAudioFrameCount frames,
                      uint32_t channel) const;
    // process() with the output crossfaded between the result and the input, toward the result
    // or toward the input; `gain` and `crossfade` are left where they stand after the frames.
    void processCrossfading(GainState& gain, BypassCrossfade& crossfade, bool towardProcessed, float* data,
                            float* out, AudioToolbox::AUAudioFrameCount frames, uint32_t channel) const;
    static void runEnabledFilters(const MasteringModel::FilterList& filters, float* data,
                                  AudioToolbox::AUAudioFrameCount frames, uint32_t channel);

    uint32_t channelCount_ = 2;
    KernelParameterResponder* responder_ = nullptr;
    std::atomic<float> gain_{1.0f};
    std::atomic<bool> bypassed_{false};
    // Render thread only.
    const MasteringModel::FilterList* chain_ = nullptr;
    AudioToolbox::AudioBufferList* inBufferListPtr_ = nullptr;
    AudioToolbox::AudioBufferList* outBufferListPtr_ = nullptr;
    bool sounding_ = false;
    uint32_t glideFrames_ = 1;
    GainState gainInUse_{1.0f, 0};
    float gainTarget_ = 1.0f;
    float gainStep_ = 0;
    BypassCrossfade crossfade_;
};

} // namespace VelmoraExtension
