#pragma once

#include "AVFoundation/AVAudioPCMBuffer.h"
#include "AudioGraph/DSP/LookAheadLimiter.h"
#include "Velmora_Pro/Export/FrameSpool.h"
#include "Velmora_Pro/Export/RenderPipeline.h"

#include <cstdint>
#include <memory>
#include <optional>

// What a lossy encoder is fed: the master held under a lower ceiling, so that the peaks the codec
// adds on decoding (its coding noise around every loud sample) stay below full scale. The ceiling is
// true-peak aware (the limiter's oversampled detector). An encoder whose encoding can be decoded is
// fed just under the master's own ceiling and judged by what it decodes to: while that peaks over
// the limit, the stage encodes the render again under a ceiling lowered by the excess. An AAC
// encoder is fed under a ceiling fixed by the room its coding noise took on loud masters.
namespace VelmoraPro {

// The highest a lossy export may decode to, as a linear level: a tenth of a decibel below full scale.
float decodedPeakLimit();
// The ceiling, as a linear level, an MP3 is first fed at.
float mp3EncoderCeiling();
// The ceiling an AAC encoding of `channels` channels is fed at (its encoder spends 128 kbit/s on
// one channel, 256 on two).
float aacEncoderCeiling(uint32_t channels);

// An encoder whose finished encoding can be decoded and started over.
class RepeatableEncoder : public RenderStage {
public:
    // The highest sample the finished encoding decodes to, as a linear level; nothing when it
    // cannot be decoded.
    virtual std::optional<float> decodedPeak() = 0;
    // Drops the finished encoding and starts a new one. False, with the reason, when it cannot.
    virtual bool restart(std::string& failure) = 0;
};

// A render stage that limits each block to the ceiling and hands it on to the encoder's stage,
// frame for frame: the limiter's look-ahead is taken out, so the encoder sees as many frames as
// the render wrote, at the same times.
class EncoderHeadroomStage final : public RenderStage {
public:
    // For blocks of one or two channels at `sampleRate`.
    EncoderHeadroomStage(std::shared_ptr<RenderStage> encoder, double sampleRate, float ceiling);
    // Keeps the render it is given (on disk) and, once the encoding is finished, encodes it again
    // under a lower ceiling for as long as it decodes over decodedPeakLimit(), a few times at most.
    EncoderHeadroomStage(std::shared_ptr<RepeatableEncoder> encoder, double sampleRate, float ceiling);

    bool append(const AVFoundation::AVAudioPCMBuffer& block, std::string& failure) override;
    // Lets the frames still in the look-ahead out, then finishes the encoder (and encodes again
    // while a repeatable encoder's encoding peaks too high).
    bool finish(std::string& failure) override;
    // How many times the encoder was fed the render.
    int encodings() const { return encodings_; }
    void discard() override;

private:
    // A fresh limiter at `ceiling`, its look-ahead still to fill.
    void startLimiter(float ceiling);
    // Lets the frames still in the look-ahead out and finishes the encoder.
    bool finishEncoding(std::string& failure);
    // Feeds the kept render to the encoder again, from its start, under `ceiling`.
    bool encodeAgain(float ceiling, std::string& failure);
    // Limits `frames` frames of `left` and `right` (in place) and hands on, in blocks of `format`,
    // what leaves the look-ahead.
    bool pass(const AVFoundation::AVAudioFormat& format, uint32_t frames, std::string& failure);

    std::shared_ptr<RenderStage> encoder_;
    std::shared_ptr<RepeatableEncoder> repeatable_; // the encoder, when it can be judged and repeated
    double sampleRate_;
    float ceiling_;
    std::unique_ptr<AudioGraph::DSP::LookAheadLimiter> limiter_;
    FrameSpool kept_; // the render as it came, when the encoder is repeatable
    int encodings_ = 1;
    uint32_t stillDelayed_; // frames of the limiter's start that are its delay, not the render's
    std::vector<float> left_, right_;
    std::unique_ptr<AVFoundation::AVAudioPCMBuffer> limited_;
};

} // namespace VelmoraPro
