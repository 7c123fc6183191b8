#pragma once

#include "AVFoundation/AVAudioPCMBuffer.h"
#include "AudioGraph/DSP/LookAheadLimiter.h"
#include "Velmora_Pro/Export/RenderPipeline.h"

#include <cstdint>
#include <memory>

// What a lossy encoder is fed: the master held under a lower ceiling, so that the peaks the codec
// adds on decoding (its low-pass and its quantisation ring around every loud transient) stay below
// full scale. The ceiling is true-peak aware (the limiter's oversampled detector) and leaves the
// more room the fewer bits the codec spends on each second.
namespace VelmoraPro {

// The ceiling, as a linear level, an MP3 of `bitRate` kbit/s is fed at.
float mp3EncoderCeiling(int32_t bitRate);
// The ceiling an AAC encoding of `channels` channels is fed at (its encoder spends 128 kbit/s on
// one channel, 256 on two).
float aacEncoderCeiling(uint32_t channels);

// A render stage that limits each block to the ceiling and hands it on to the encoder's stage,
// frame for frame: the limiter's look-ahead is taken out, so the encoder sees as many frames as
// the render wrote, at the same times.
class EncoderHeadroomStage final : public RenderStage {
public:
    // For blocks of one or two channels at `sampleRate`.
    EncoderHeadroomStage(std::shared_ptr<RenderStage> encoder, double sampleRate, float ceiling);

    bool append(const AVFoundation::AVAudioPCMBuffer& block, std::string& failure) override;
    // Lets the frames still in the look-ahead out, then finishes the encoder.
    bool finish(std::string& failure) override;
    void discard() override;

private:
    // Limits `frames` frames of `left` and `right` (in place) and hands on, in blocks of `format`,
    // what leaves the look-ahead.
    bool pass(const AVFoundation::AVAudioFormat& format, uint32_t frames, std::string& failure);

    std::shared_ptr<RenderStage> encoder_;
    AudioGraph::DSP::LookAheadLimiter limiter_;
    uint32_t stillDelayed_; // frames of the limiter's start that are its delay, not the render's
    std::vector<float> left_, right_;
    std::unique_ptr<AVFoundation::AVAudioPCMBuffer> limited_;
};

} // namespace VelmoraPro
