/*
 * Renders each channel as input clean-up, then gain, then filters, then a crossfade with the
 * untouched input where bypass calls for it. The gain glide and the crossfade are shared by all
 * channels: each channel starts from the same saved state and works on a copy, and the state is
 * stored once after the last channel. The responder runs first in every segment, so what it sets
 * is used at once. The first segment after prepare() takes its gain and bypass state directly;
 * later changes glide.
 */
#include "Velmora_Pro_Extension/DSP/FilterDSPKernel.h"

#include "Velmora_Pro_Extension/DSP/ParameterGlide.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace VelmoraExtension {

using namespace AudioToolbox;

namespace {

// Makes every sample finite and at most kLargestInput in size: not a number and the infinities
// become 0.
void keepFinite(float* data, AUAudioFrameCount frames) {
    constexpr float largest = FilterDSPKernel::kLargestInput;
    for (AUAudioFrameCount i = 0; i < frames; ++i) {
        const float x = data[i];
        // A comparison with not a number is false, so it falls to the 0 branch together with the
        // infinities.
        data[i] = std::fabs(x) <= std::numeric_limits<float>::max() ? std::min(std::max(x, -largest), largest)
                                                                    : 0.0f;
    }
}

} // namespace

void FilterDSPKernel::prepare(double sampleRate) {
    glideFrames_ = parameterGlideFrames(sampleRate);
    crossfade_.setLength(glideFrames_);
    // Makes the next segment start at its target gain and bypass state instead of gliding from
    // those of the last run.
    sounding_ = false;
}

// The ramp duration is not used: gain changes take the kernel's own glide length. Without a
// responder the event is dropped.
void FilterDSPKernel::handleParameterEvent(AUParameterAddress address, AUAudioFrameCount, AUValue value) {
    if (responder_) {
        responder_->parameterEventReceived(address, value);
    }
}

void FilterDSPKernel::runEnabledFilters(const MasteringModel::FilterList& filters, float* data,
                                        AUAudioFrameCount frames, uint32_t channel) {
    constexpr size_t kBatch = 16;
    MasteringModel::BQDSP* running[kBatch];
    uint32_t count = 0;
    for (const auto& filter : filters) {
        // A filter switched off still runs while it glides to a pass-through.
        if (filter->enabled() || filter->gliding()) {
            running[count++] = filter.get();
        }
        // Full batches run at once to keep the array on the stack; 20 filters run as 16 and then
        // 4, still in list order.
        if (count == kBatch) {
            MasteringModel::BQDSP::filterCascade(running, count, data, frames, channel);
            count = 0;
        }
    }
    MasteringModel::BQDSP::filterCascade(running, count, data, frames, channel);
}

FilterDSPKernel::GainState FilterDSPKernel::applyGain(GainState state, float* data,
                                                      AUAudioFrameCount frames) const {
    AUAudioFrameCount i = 0;
    for (; i < frames && state.left > 0; ++i) {
        --state.left;
        // The last step takes the target itself, so rounding in the repeated additions leaves no
        // remainder.
        state.value = state.left == 0 ? gainTarget_ : state.value + gainStep_;
        data[i] *= state.value;
    }
    for (; i < frames; ++i) {
        data[i] *= state.value;
    }
    return state;
}

FilterDSPKernel::GainState FilterDSPKernel::process(GainState gain, float* data, AUAudioFrameCount frames,
                                                    uint32_t channel) const {
    gain = applyGain(gain, data, frames);
    // The filters keep history for channels 0 and 1 only; later channels get the gain alone.
    if (chain_ && channel < 2) {
        runEnabledFilters(*chain_, data, frames, channel);
    }
    return gain;
}

void FilterDSPKernel::processCrossfading(GainState& gain, BypassCrossfade& crossfade, bool towardProcessed,
                                         float* data, float* out, AUAudioFrameCount frames,
                                         uint32_t channel) const {
    // The input of each piece is kept aside on the stack while the piece is processed in place.
    constexpr AUAudioFrameCount kPiece = 256;
    float input[kPiece];
    for (AUAudioFrameCount done = 0; done < frames;) {
        const AUAudioFrameCount n = std::min(kPiece, frames - done);
        // Copied before process() overwrites the piece, as the crossfade needs both signals. This
        // also lets out be the same memory as data.
        std::memcpy(input, data + done, n * sizeof(float));
        gain = process(gain, data + done, n, channel);
        // Gain and crossfade carry over from piece to piece, so 600 frames run as 256, 256 and 88
        // without a seam.
        crossfade = crossfade.mixed(input, data + done, out + done, n, towardProcessed);
        done += n;
    }
}

void FilterDSPKernel::renderSegment(AUAudioFrameCount frames, AUAudioFrameCount offset) {
    if (responder_) {
        // Must precede the reads of gain and bypass below, which the responder may have just
        // changed.
        responder_->willRenderSegment(*this);
    }
    const float target = gain();
    const bool processed = !bypassed();
    if (!sounding_) {
        gainInUse_ = {target, 0};
        gainTarget_ = target;
        crossfade_.jumpTo(processed);
    } else if (target != gainTarget_) {
        gainTarget_ = target;
        gainInUse_.left = glideFrames_;
        // Starts from the value reached so far, so a new target during a glide causes no jump.
        // From 1.0 to 0.5 over 500 frames the step is -0.001.
        gainStep_ = (target - gainInUse_.value) / float(glideFrames_);
    }
    sounding_ = true;
    const uint32_t channels =
        std::min({channelCount_, inBufferListPtr_->mNumberBuffers, outBufferListPtr_->mNumberBuffers});
    // The direct path is taken only when the output is fully processed and stays so. A settled
    // bypass still goes through the crossfade, which keeps the filters' history running while it
    // outputs the input.
    const bool crossfading = !(processed && crossfade_.allProcessed());
    GainState gainAfter = gainInUse_;
    BypassCrossfade crossfadeAfter = crossfade_;
    for (uint32_t c = 0; c < channels; ++c) {
        float* in = static_cast<float*>(inBufferListPtr_->mBuffers[c].mData) + offset;
        float* out = static_cast<float*>(outBufferListPtr_->mBuffers[c].mData) + offset;
        keepFinite(in, frames);
        if (crossfading) {
            // processCrossfading() advances its arguments, so each channel has to begin again from
            // the segment's starting state.
            gainAfter = gainInUse_;
            crossfadeAfter = crossfade_;
            processCrossfading(gainAfter, crossfadeAfter, processed, in, out, frames, c);
            continue;
        }
        // Works in place in the input buffer; the copy below is needed only when the output has
        // its own memory.
        gainAfter = process(gainInUse_, in, frames, c);
        if (in != out) {
            std::memcpy(out, in, frames * sizeof(float));
        }
    }
    // Stored only after the loop, or later channels would start further along the glide than
    // channel 0. With no channels the state stays as it was.
    gainInUse_ = gainAfter;
    crossfade_ = crossfadeAfter;
}

} // namespace VelmoraExtension
