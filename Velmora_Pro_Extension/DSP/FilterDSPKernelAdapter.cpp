/*
 * Sets up the kernel and both buses at 44.1 kHz stereo, readies them for the output bus's format
 * on allocation, and builds the block that renders each slice. That block pulls input into the
 * input bus's buffers, then lets the kernel write the host's output from them. It turns away a
 * slice that is too long or arrives while the input bus is not allocated, so
 * allocateRenderResources() has to come first.
 */
#include "Velmora_Pro_Extension/DSP/FilterDSPKernelAdapter.h"

#include "Biquads/DenormalGuard.h"

namespace VelmoraExtension {

using namespace AudioToolbox;

FilterDSPKernelAdapter::FilterDSPKernelAdapter() {
    const auto format = AVFoundation::AVAudioFormat::standard(44100, 2);
    kernel_.setChannelCount(format.channelCount);
    inputBus_.init(format, 8);
    outputBus_ = std::make_shared<AUAudioUnitBus>(format);
}

void FilterDSPKernelAdapter::allocateRenderResources() {
    inputBus_.allocateRenderResources(kernel_.maxFramesToRender);
    kernel_.setChannelCount(outputBus_->format().channelCount);
    kernel_.prepare(outputBus_->format().sampleRate);
}

void FilterDSPKernelAdapter::deallocateRenderResources() {
    inputBus_.deallocateRenderResources();
}

AUInternalRenderBlock FilterDSPKernelAdapter::internalRenderBlock() {
    // The block keeps plain pointers into this adapter, so the adapter must outlive the block.
    FilterDSPKernel* kernel = &kernel_;
    BufferedInputBus* input = &inputBus_;
    return [kernel, input](AudioUnitRenderActionFlags*, const AudioTimeStamp* timestamp,
                           AUAudioFrameCount frameCount, int64_t, AudioBufferList* outputData,
                           const AURenderEvent* events,
                           const AURenderPullInputBlock& pullInputBlock) -> OSStatus {
        if (frameCount > kernel->maxFramesToRender) {
            return kAudioUnitErr_TooManyFramesToProcess;
        }
        if (!pullInputBlock || !input->allocated()) {
            return kAudioUnitErr_NoConnection;
        }
        if (const OSStatus status = input->pullInput(timestamp, frameCount, pullInputBlock);
            status != noErr) {
            return status;
        }
        AudioBufferList* inputData = input->mutableAudioBufferList();
        // With a null first buffer the outputs borrow the input's memory, and the kernel then
        // reads and writes the same buffers.
        if (outputData->mNumberBuffers > 0 && outputData->mBuffers[0].mData == nullptr) {
            for (uint32_t i = 0; i < outputData->mNumberBuffers && i < inputData->mNumberBuffers; ++i) {
                outputData->mBuffers[i].mData = inputData->mBuffers[i].mData;
            }
        }
        // Decaying filter tails cost nothing extra.
        Biquads::DenormalGuard denormalGuard;
        kernel->setBuffers(inputData, outputData);
        kernel->processWithEvents(timestamp, frameCount, events, nullptr);
        return noErr;
    };
}

} // namespace VelmoraExtension
