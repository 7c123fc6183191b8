#include "Velmora_Pro_Extension/DSP/FilterDSPKernel.h"

#include <algorithm>
#include <cstring>

namespace VelmoraExtension {

using namespace AudioToolbox;

FilterDSPKernel::~FilterDSPKernel() {
    delete heldLetter_;
}

void FilterDSPKernel::setFilters(const FilterList& filters) {
    mailbox_.post(filters, stampChange());
}

void FilterDSPKernel::useChain(const FilterList* chain, uint64_t stamp) {
    if (stamp >= inForceStamp_) {
        inForce_ = chain;
        inForceStamp_ = stamp;
    }
}

void FilterDSPKernel::collectNewFilters() {
    Mailbox::Letter* letter = mailbox_.collect();
    if (!letter) {
        return;
    }
    if (letter->stamp < inForceStamp_) {
        mailbox_.retire(letter);
        return;
    }
    mailbox_.retire(heldLetter_);
    heldLetter_ = letter;
    inForce_ = &letter->contents;
    inForceStamp_ = letter->stamp;
}

void FilterDSPKernel::handleParameterEvent(AUParameterAddress address, AUAudioFrameCount, AUValue value) {
    if (responder_) {
        responder_->parameterEventReceived(address, value);
    }
}

void FilterDSPKernel::runEnabledFilters(const FilterList& filters, float* data, AUAudioFrameCount frames,
                                        uint32_t channel) {
    constexpr size_t kBatch = 16;
    BQDSP* enabled[kBatch];
    uint32_t count = 0;
    for (const auto& filter : filters) {
        if (filter->enabled()) {
            enabled[count++] = filter.get();
        }
        if (count == kBatch) {
            BQDSP::filterCascade(enabled, count, data, frames, channel);
            count = 0;
        }
    }
    BQDSP::filterCascade(enabled, count, data, frames, channel);
}

void FilterDSPKernel::renderSegment(AUAudioFrameCount frames, AUAudioFrameCount offset) {
    collectNewFilters();
    if (responder_) {
        responder_->willRenderSegment(*this);
    }
    const uint32_t channels = std::min({channelCount_, inBufferListPtr_->mNumberBuffers, outBufferListPtr_->mNumberBuffers});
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
    const float gain = this->gain();
    for (uint32_t c = 0; c < channels; ++c) {
        float* in = static_cast<float*>(inBufferListPtr_->mBuffers[c].mData) + offset;
        float* out = static_cast<float*>(outBufferListPtr_->mBuffers[c].mData) + offset;
        for (AUAudioFrameCount i = 0; i < frames; ++i) {
            in[i] *= gain;
        }
        // The filters keep history for channels 0 and 1 only; later channels get the gain alone.
        if (inForce_ && c < 2) {
            runEnabledFilters(*inForce_, in, frames, c);
        }
        if (in != out) {
            std::memcpy(out, in, frames * sizeof(float));
        }
    }
}

} // namespace VelmoraExtension
