#include "Velmora_Pro/Export/EncoderHeadroom.h"

#include <algorithm>
#include <cmath>

namespace VelmoraPro {

namespace {

float fromDecibels(double decibels) {
    return float(std::pow(10.0, decibels / 20.0));
}

// Slow enough a recovery that the few decibels taken off a loud master do not distort it.
constexpr float recoveryTime = 0.06f;

} // namespace

// Each ceiling is full scale less a tenth of a decibel, less the most the decoded peaks rose above
// the ceiling on loud, limited masters (dense songs, pink noise, saturated chords and bright noise,
// at 44.1 and 48 kHz), less a little to spare. Bright noise rises most: its coding noise, not the
// codec's low-pass, puts single samples up to 2.8 dB over at 128 kbit/s, 2.1 dB at 96, 1.3 dB at
// 320 and 1.8 dB in mono AAC. A stereo AAC render is also the sound a video encodes once more, and
// that second encoding rises up to 1.4 dB over the first.
float mp3EncoderCeiling(int32_t bitRate) {
    if (bitRate <= 96)
        return fromDecibels(-3.0);
    if (bitRate <= 128)
        return fromDecibels(-2.5);
    return fromDecibels(-1.6);
}

float aacEncoderCeiling(uint32_t channels) {
    return fromDecibels(channels == 1 ? -2.5 : -2.0);
}

EncoderHeadroomStage::EncoderHeadroomStage(std::shared_ptr<RenderStage> encoder, double sampleRate,
                                           float ceiling)
    : encoder_(std::move(encoder)), limiter_(ceiling) {
    limiter_.setDecayTime(recoveryTime);
    limiter_.prepare(sampleRate, 4096);
    stillDelayed_ = limiter_.latencyFrames();
}

bool EncoderHeadroomStage::append(const AVFoundation::AVAudioPCMBuffer& block, std::string& failure) {
    const uint32_t frames = block.frameLength();
    left_.assign(block.channelData(0), block.channelData(0) + frames);
    const float* right = block.channelData(block.channelCount() > 1 ? 1 : 0);
    right_.assign(right, right + frames);
    return pass(block.format(), frames, failure);
}

bool EncoderHeadroomStage::finish(std::string& failure) {
    // Nothing came: nothing is delayed.
    if (!limited_)
        return encoder_->finish(failure);
    left_.assign(limiter_.latencyFrames(), 0.0f);
    right_.assign(limiter_.latencyFrames(), 0.0f);
    return pass(limited_->format(), limiter_.latencyFrames(), failure) && encoder_->finish(failure);
}

void EncoderHeadroomStage::discard() {
    encoder_->discard();
}

bool EncoderHeadroomStage::pass(const AVFoundation::AVAudioFormat& format, uint32_t frames,
                                std::string& failure) {
    limiter_.process(left_.data(), right_.data(), frames);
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
