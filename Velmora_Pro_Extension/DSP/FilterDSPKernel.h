#pragma once

#include "Velmora_Pro_Extension/DSP/DSPKernel.h"
#include "MasteringModel/Biquads/FilterList.h"
#include "Velmora_Pro_Extension/DSP/SingleSlotMailbox.h"

#include <atomic>
#include <cstdint>

namespace VelmoraExtension {

class FilterDSPKernel;

// Lets the kernel's owner answer parameter events on the render thread and bring the gain and
// the chain up to date before each segment. Both calls must not lock, allocate or log.
class KernelParameterResponder {
public:
    virtual ~KernelParameterResponder() = default;
    virtual void parameterEventReceived(AudioToolbox::AUParameterAddress address, AudioToolbox::AUValue value) = 0;
    virtual void willRenderSegment(FilterDSPKernel& kernel) = 0;
};

// Multiplies every channel by one gain and runs channels 0 and 1 through the filter chain in
// force; later channels get the gain only. New chains come either as lists handed over by
// setFilters (any thread) or as chains the responder owns (render thread); the newer wins, by the
// stamps both carry.
class FilterDSPKernel : public DSPKernel {
public:
    FilterDSPKernel() = default;
    ~FilterDSPKernel() override;

    // Before rendering starts.
    void setChannelCount(uint32_t channels) { channelCount_ = channels; }
    uint32_t channelCount() const { return channelCount_; }
    void setResponder(KernelParameterResponder* responder) { responder_ = responder; }

    // Any thread but the render thread: the kernel keeps its own copy of the list.
    void setFilters(const FilterList& filters);
    // Any thread but the render thread: frees lists the render thread no longer uses.
    void reclaimRetiredFilters() { mailbox_.reclaim(); }
    // Any thread: a token ordering a change of the chain against the others.
    uint64_t stampChange() { return stamps_.fetch_add(1, std::memory_order_relaxed) + 1; }
    // Render thread: runs `chain` from now on unless a newer chain is in force. The chain stays
    // owned by the caller and must outlive its use.
    void useChain(const FilterList* chain, uint64_t stamp);

    void setGain(float gain) { gain_.store(gain, std::memory_order_relaxed); }
    float gain() const { return gain_.load(std::memory_order_relaxed); }
    void setBypassed(bool bypassed) { bypassed_.store(bypassed, std::memory_order_relaxed); }
    bool bypassed() const { return bypassed_.load(std::memory_order_relaxed); }

    // The render block's buffers of the slice.
    void setBuffers(AudioToolbox::AudioBufferList* input, AudioToolbox::AudioBufferList* output) {
        inBufferListPtr_ = input;
        outBufferListPtr_ = output;
    }

    void renderSegment(AudioToolbox::AUAudioFrameCount frames, AudioToolbox::AUAudioFrameCount bufferOffset) override;
    void handleParameterEvent(AudioToolbox::AUParameterAddress address, AudioToolbox::AUAudioFrameCount rampDuration,
                              AudioToolbox::AUValue value) override;
    void onMidiEvent(const AudioToolbox::AUMIDIEvent&) override {}

private:
    using Mailbox = SingleSlotMailbox<FilterList>;
    void collectNewFilters();
    static void runEnabledFilters(const FilterList& filters, float* data, AudioToolbox::AUAudioFrameCount frames,
                                  uint32_t channel);

    uint32_t channelCount_ = 2;
    KernelParameterResponder* responder_ = nullptr;
    Mailbox mailbox_;
    std::atomic<uint64_t> stamps_{0};
    // Render thread only.
    Mailbox::Letter* heldLetter_ = nullptr;
    const FilterList* inForce_ = nullptr;
    uint64_t inForceStamp_ = 0;
    AudioToolbox::AudioBufferList* inBufferListPtr_ = nullptr;
    AudioToolbox::AudioBufferList* outBufferListPtr_ = nullptr;

    std::atomic<float> gain_{1.0f};
    std::atomic<bool> bypassed_{false};
};

} // namespace VelmoraExtension
