#include "AVFoundation/Media/CompositionAudio.h"

#include <algorithm>
#include <cstring>

namespace AVFoundation {

struct CompositionAudio::Track {
    int32_t trackID = 0;
    std::vector<AVAssetTrackSegment> segments;
    size_t current = SIZE_MAX;         // index of the open segment
    std::unique_ptr<AVAudioFile> file; // its source, positioned at `next`
    int64_t next = 0;                  // source frame the file reads next
    std::unique_ptr<AVAudioPCMBuffer> buffer;
};

CompositionAudio::CompositionAudio(const std::vector<std::shared_ptr<AVAssetTrack>>& tracks,
                                   std::shared_ptr<const AVMutableAudioMix> mix)
    : mix_(std::move(mix)) {
    for (const auto& source : tracks) {
        auto segments = source->segments();
        if (source->mediaType() != AVMediaType::audio || segments.empty() || source->sampleRate() <= 0)
            continue;
        auto track = std::make_unique<Track>();
        track->trackID = source->trackID();
        track->segments = std::move(segments);
        if (tracks_.empty())
            sampleRate_ = source->sampleRate();
        channels_ = std::max(channels_, int(std::clamp<uint32_t>(source->channelCount(), 1, 8)));
        tracks_.push_back(std::move(track));
    }
}

CompositionAudio::~CompositionAudio() = default;

bool CompositionAudio::render(const std::vector<float*>& out, size_t frames, AVError* error) {
    for (int c = 0; c < channels_; ++c)
        std::fill(out[c], out[c] + frames, 0.0f);
    const int64_t chunkStart = position_, chunkEnd = position_ + int64_t(frames);
    position_ = chunkEnd;
    for (auto& track : tracks_) {
        const AVMutableAudioMixInputParameters* volume =
            mix_ ? mix_->parametersForTrack(track->trackID) : nullptr;
        for (size_t index = 0; index < track->segments.size(); ++index) {
            const AVAssetTrackSegment& segment = track->segments[index];
            const int64_t targetStart = segment.target.start.valueInTimescale(int64_t(sampleRate_));
            const int64_t targetEnd = segment.target.end().valueInTimescale(int64_t(sampleRate_));
            const int64_t from = std::max(chunkStart, targetStart), to = std::min(chunkEnd, targetEnd);
            if (from >= to)
                continue;
            const int64_t sourceFrame =
                segment.source.start.valueInTimescale(int64_t(sampleRate_)) + (from - targetStart);
            if (track->current != index || !track->file) {
                track->file = AVAudioFile::forReading(segment.sourceURL, error);
                if (!track->file)
                    return false;
                if (track->file->processingFormat().sampleRate != sampleRate_)
                    return setAVError(error, AVErrorIncompatibleTrack,
                                      "The composition mixes audio of different sample rates");
                track->current = index;
                track->next = -1;
            }
            if (track->next != sourceFrame) {
                track->file->setFramePosition(sourceFrame);
                track->next = sourceFrame;
            }
            const auto count = AVAudioFrameCount(to - from);
            const AVAudioFormat format = track->file->processingFormat();
            if (!track->buffer || track->buffer->frameCapacity() < count || track->buffer->format() != format)
                track->buffer =
                    std::make_unique<AVAudioPCMBuffer>(format, std::max<AVAudioFrameCount>(count, 4096));
            if (!track->file->read(*track->buffer, count, error))
                return false;
            track->next += track->buffer->frameLength(); // a short read leaves silence
            const uint32_t sourceChannels = format.channelCount;
            for (AVAudioFrameCount i = 0; i < track->buffer->frameLength(); ++i) {
                const double gain = volume ? volume->volumeAt(double(from + int64_t(i)) / sampleRate_) : 1.0;
                for (int c = 0; c < channels_; ++c)
                    out[c][size_t(from - chunkStart) + i] +=
                        float(gain * track->buffer->channelData(uint32_t(c) % sourceChannels)[i]);
            }
        }
    }
    return true;
}

} // namespace AVFoundation
