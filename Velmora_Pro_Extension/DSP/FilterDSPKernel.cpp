#include "Velmora_Pro_Extension/DSP/FilterDSPKernel.h"

#include "Velmora_Pro_Extension/DSP/ParameterGlide.h"

#include <algorithm>
#include <cstring>

namespace VelmoraExtension {

using namespace AudioToolbox;

void FilterDSPKernel::prepare(double sampleRate) {
    glideFrames_ = parameterGlideFrames(sampleRate);
    sounding_ = false;
}

void FilterDSPKernel::handleParameterEvent(AUParameterAddress address, AUAudioFrameCount, AUValue value) {
    if (responder_) {
        responder_->parameterEventReceived(address, value);
    }
}

void FilterDSPKernel::runEnabledFilters(const FilterList& filters, float* data, AUAudioFrameCount frames,
                                        uint32_t channel) {
    constexpr size_t kBatch = 16;
    BQDSP* running[kBatch];
    uint32_t count = 0;
    for (const auto& filter : filters) {
        // A filter switched off still runs while it glides to a pass-through.
        if (filter->enabled() || filter->gliding()) {
            running[count++] = filter.get();
        }
        if (count == kBatch) {
            BQDSP::filterCascade(running, count, data, frames, channel);
            count = 0;
        }
    }
    BQDSP::filterCascade(running, count, data, frames, channel);
}

FilterDSPKernel::GainState FilterDSPKernel::applyGain(float* data, AUAudioFrameCount frames) const {
    GainState state = gainInUse_;
    AUAudioFrameCount i = 0;
    for (; i < frames && state.left > 0; ++i) {
        --state.left;
        state.value = state.left == 0 ? gainTarget_ : state.value + gainStep_;
        data[i] *= state.value;
    }
    for (; i < frames; ++i) {
        data[i] *= state.value;
    }
    return state;
}

void FilterDSPKernel::renderSegment(AUAudioFrameCount frames, AUAudioFrameCount offset) {
    if (responder_) {
        responder_->willRenderSegment(*this);
    }
    const float target = gain();
    if (!sounding_) {
        gainInUse_ = {target, 0};
        gainTarget_ = target;
    } else if (target != gainTarget_) {
        gainTarget_ = target;
        gainInUse_.left = glideFrames_;
        gainStep_ = (target - gainInUse_.value) / float(glideFrames_);
    }
    sounding_ = true;
    const uint32_t channels =
        std::min({channelCount_, inBufferListPtr_->mNumberBuffers, outBufferListPtr_->mNumberBuffers});
    if (bypassed()) {
        for (uint32_t c = 0; c < channels; ++c) {
            const float* in = static_cast<const float*>(inBufferListPtr_->mBuffers[c].mData) + offset;
            float* out = static_cast<float*>(outBufferListPtr_->mBuffers[c].mData) + offset;
            if (in != out && frames > 0) {
                std::memcpy(out, in, frames * sizeof(float));
            }
        }
        return;
    }
    GainState after = gainInUse_;
    for (uint32_t c = 0; c < channels; ++c) {
        float* in = static_cast<float*>(inBufferListPtr_->mBuffers[c].mData) + offset;
        float* out = static_cast<float*>(outBufferListPtr_->mBuffers[c].mData) + offset;
        after = applyGain(in, frames);
        // The filters keep history for channels 0 and 1 only; later channels get the gain alone.
        if (chain_ && c < 2) {
            runEnabledFilters(*chain_, in, frames, c);
        }
        if (in != out) {
            std::memcpy(out, in, frames * sizeof(float));
        }
    }
    gainInUse_ = after;
}

} // namespace VelmoraExtension
