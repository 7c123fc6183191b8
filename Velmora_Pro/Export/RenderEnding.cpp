#include "Velmora_Pro/Export/RenderEnding.h"

#include "AudioGraph/DSP/TailTime.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace AVFoundation;

namespace VelmoraPro {

namespace {

// What a tail may keep of its decay beyond 60 dB: the effects may ring above full scale before the
// limiter, so their tail starts louder than the export.
constexpr double tailMargin = 1.5;
// Below half the least step of a 16-bit file: nothing to fade.
constexpr float silence = 1.0f / 65536;
constexpr uint32_t releasedBlockFrames = 4096;

} // namespace

RenderLength renderLength(double duration, double extraTime, double tailTime) {
    const double kept = duration + extraTime;
    if (!(tailTime > 0))
        return {kept, kept, false};
    return {duration + std::max(extraTime, std::min(tailTime * tailMargin, longestTail)), kept, true};
}

EndingRenderFile::EndingRenderFile(AVAudioFile& file, const RenderLength& length)
    : AVAudioFile(file.url()), file_(file), format_(file.processingFormat()),
      keptFrames_(int64_t(std::trunc(length.kept * format_.sampleRate))),
      fadeFrames_(std::max<int64_t>(1, std::lround(endFadeTime * format_.sampleRate))),
      cutTailFadeFrames_(std::lround(cutTailFadeTime * format_.sampleRate)),
      endsWhereQuiet_(length.endsWhereQuiet), releasedBlock_(format_, releasedBlockFrames),
      held_(format_.channelCount) {}

bool EndingRenderFile::read(AVAudioPCMBuffer& buffer, AVAudioFrameCount, AVError* error) {
    buffer.setFrameLength(0);
    return setAVError(error, AVAudioFileErrorUnreadable, "The file is open for writing");
}

bool EndingRenderFile::write(const AVAudioPCMBuffer& buffer, AVError* error) {
    if (closed_)
        return setAVError(error, AVAudioFileErrorWriteFailed, "The file is closed");
    if (buffer.channelCount() != format_.channelCount)
        return setAVError(error, AVAudioFileErrorInvalidBuffer,
                          "The buffer's channel count does not match the file");
    const uint32_t frames = buffer.frameLength();
    for (uint32_t c = 0; c < format_.channelCount; ++c) {
        const float* samples = buffer.channelData(c);
        held_[c].insert(held_[c].end(), samples, samples + frames);
        if (!endsWhereQuiet_)
            continue;
        for (uint32_t i = frames; i > 0; --i)
            if (std::abs(samples[i - 1]) >= AudioGraph::DSP::tailFloor) {
                loudEnd_ = std::max(loudEnd_, received_ + i);
                break;
            }
    }
    received_ += frames;
    if (!endsWhereQuiet_)
        loudEnd_ = received_;
    // Everything kept for sure or followed by a loud frame goes on, but for what the fade may need:
    // a tail may still sound where the render stops.
    const int64_t heldBack = endsWhereQuiet_ ? std::max(fadeFrames_, cutTailFadeFrames_) : fadeFrames_;
    const int64_t certain = std::max(std::min(keptFrames_, received_), loudEnd_) - heldBack;
    return certain <= released_ || release(certain - released_, error);
}

bool EndingRenderFile::close(AVError* error) {
    if (closed_)
        return true;
    closed_ = true;
    int64_t end = received_;
    if (endsWhereQuiet_)
        end = std::clamp(std::max(keptFrames_, loudEnd_ + fadeFrames_), released_, received_);
    const int64_t frames = end - released_;
    const bool tailCut = endsWhereQuiet_ && loudEnd_ + fadeFrames_ > received_;
    const int64_t fadeStart =
        std::max<int64_t>(0, frames - (tailCut ? std::max(fadeFrames_, cutTailFadeFrames_) : fadeFrames_));
    float loudest = 0;
    for (const auto& channel : held_)
        for (int64_t i = fadeStart; i < frames; ++i)
            loudest = std::max(loudest, std::abs(channel[size_t(i)]));
    if (loudest >= silence) {
        // A raised cosine from the full level down to exactly nothing on the last frame.
        const int64_t span = frames - fadeStart;
        for (auto& channel : held_)
            for (int64_t i = fadeStart; i < frames; ++i) {
                const double position = span > 1 ? double(i - fadeStart) / double(span - 1) : 1.0;
                channel[size_t(i)] *= float(0.5 * (1.0 + std::cos(std::numbers::pi * position)));
            }
    }
    return release(frames, error);
}

bool EndingRenderFile::release(int64_t frames, AVError* error) {
    AVAudioPCMBuffer& block = releasedBlock_;
    for (int64_t done = 0; done < frames;) {
        const auto n = uint32_t(std::min<int64_t>(releasedBlockFrames, frames - done));
        for (uint32_t c = 0; c < format_.channelCount; ++c)
            std::copy_n(held_[c].begin() + done, n, block.channelData(c));
        block.setFrameLength(n);
        if (!file_.write(block, error))
            return false;
        done += n;
    }
    for (auto& channel : held_)
        channel.erase(channel.begin(), channel.begin() + frames);
    released_ += frames;
    return true;
}

} // namespace VelmoraPro
