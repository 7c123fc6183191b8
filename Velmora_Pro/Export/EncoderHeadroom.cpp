#include "Velmora_Pro/Export/EncoderHeadroom.h"

#include "Velmora_Pro/Export/ExportWork.h"

#include <algorithm>
#include <cmath>

namespace VelmoraPro {

namespace {

float fromDecibels(double decibels) {
    return float(std::pow(10.0, decibels / 20.0));
}

// Slow enough a recovery that the few decibels taken off a loud master do not distort it.
constexpr float recoveryTime = 0.06f;

// The most times a repeatable encoder is fed the render: coding noise moves its highest samples
// about as the ceiling moves, so a second ceiling can be over where the first was not.
constexpr int maximumEncodings = 5;

// What each new ceiling leaves below the one the last encoding's excess asks for, more each time.
constexpr double spareStep = 0.15; // dB

constexpr uint32_t replayFrames = 4096;

} // namespace

float decodedPeakLimit() {
    return fromDecibels(-0.1);
}

// A master comes limited at −0.5 dBFS; on loud songs a first encoding under −0.6 dBFS decodes
// within half a decibel of the limit, and noisier masters are encoded again.
float mp3EncoderCeiling() {
    return fromDecibels(-0.6);
}

// Full scale less a tenth of a decibel, less the most the decoded peaks rose above the ceiling on
// loud, limited masters (dense songs, pink noise, saturated chords and bright noise, at 44.1 and
// 48 kHz: up to 1.8 dB in mono), less a little to spare. A stereo AAC render is also the sound a
// video encodes once more, and that second encoding rises up to 1.4 dB over the first.
float aacEncoderCeiling(uint32_t channels) {
    return fromDecibels(channels == 1 ? -2.5 : -2.0);
}

EncoderHeadroomStage::EncoderHeadroomStage(std::shared_ptr<RenderStage> encoder, double sampleRate,
                                           float ceiling)
    : encoder_(std::move(encoder)), sampleRate_(sampleRate), ceiling_(ceiling) {
    startLimiter(ceiling);
}

EncoderHeadroomStage::EncoderHeadroomStage(std::shared_ptr<RepeatableEncoder> encoder, double sampleRate,
                                           float ceiling)
    : EncoderHeadroomStage(std::shared_ptr<RenderStage>(encoder), sampleRate, ceiling) {
    repeatable_ = std::move(encoder);
}

void EncoderHeadroomStage::startLimiter(float ceiling) {
    ceiling_ = ceiling;
    limiter_ = std::make_unique<AudioGraph::DSP::LookAheadLimiter>(ceiling);
    limiter_->setDecayTime(recoveryTime);
    limiter_->prepare(sampleRate_, replayFrames);
    stillDelayed_ = limiter_->latencyFrames();
}

bool EncoderHeadroomStage::append(const AVFoundation::AVAudioPCMBuffer& block, std::string& failure) {
    const uint32_t frames = block.frameLength();
    left_.assign(block.channelData(0), block.channelData(0) + frames);
    const float* right = block.channelData(block.channelCount() > 1 ? 1 : 0);
    right_.assign(right, right + frames);
    if (repeatable_ && !kept_.append(left_.data(), right_.data(), frames, failure))
        return false;
    return pass(block.format(), frames, failure);
}

bool EncoderHeadroomStage::finish(std::string& failure) {
    if (!finishEncoding(failure))
        return false;
    // Nothing came, or nothing can be judged: the encoding stands.
    if (!repeatable_ || !limited_)
        return true;
    for (int spares = 1; encodings_ < maximumEncodings && !ExportWork::isCancelled(); ++spares) {
        const std::optional<float> peak = repeatable_->decodedPeak();
        if (!peak || *peak <= decodedPeakLimit())
            return true;
        const float lower = ceiling_ * decodedPeakLimit() / *peak * fromDecibels(-spareStep * spares);
        if (!repeatable_->restart(failure) || !encodeAgain(lower, failure))
            return false;
    }
    return true;
}

bool EncoderHeadroomStage::finishEncoding(std::string& failure) {
    // Nothing came: nothing is delayed.
    if (!limited_)
        return encoder_->finish(failure);
    left_.assign(limiter_->latencyFrames(), 0.0f);
    right_.assign(limiter_->latencyFrames(), 0.0f);
    return pass(limited_->format(), limiter_->latencyFrames(), failure) && encoder_->finish(failure);
}

bool EncoderHeadroomStage::encodeAgain(float ceiling, std::string& failure) {
    ++encodings_;
    startLimiter(ceiling);
    if (!kept_.rewind(failure))
        return false;
    const AVFoundation::AVAudioFormat format = limited_->format();
    left_.resize(replayFrames);
    right_.resize(replayFrames);
    while (const uint32_t frames = kept_.read(left_.data(), right_.data(), replayFrames)) {
        if (ExportWork::isCancelled()) {
            failure = "The export was stopped before its encoding ended.";
            return false;
        }
        if (!pass(format, frames, failure))
            return false;
        left_.resize(replayFrames);
        right_.resize(replayFrames);
    }
    return finishEncoding(failure);
}

void EncoderHeadroomStage::discard() {
    encoder_->discard();
}

bool EncoderHeadroomStage::pass(const AVFoundation::AVAudioFormat& format, uint32_t frames,
                                std::string& failure) {
    limiter_->process(left_.data(), right_.data(), frames);
    const uint32_t delay = std::min(stillDelayed_, frames);
    stillDelayed_ -= delay;
    const uint32_t out = frames - delay;
    if (!limited_ || limited_->frameCapacity() < out)
        limited_ = std::make_unique<AVFoundation::AVAudioPCMBuffer>(format, std::max(out, 1u));
    if (out == 0)
        return true;
    std::copy_n(left_.data() + delay, out, limited_->channelData(0));
    if (format.channelCount > 1)
        std::copy_n(right_.data() + delay, out, limited_->channelData(1));
    limited_->setFrameLength(out);
    return encoder_->append(*limited_, failure);
}

} // namespace VelmoraPro
