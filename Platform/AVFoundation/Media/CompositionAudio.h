#pragma once

#include "AVFoundation/AVAsset.h"
#include "AVFoundation/AVAudioMix.h"

#include <memory>
#include <vector>

namespace AVFoundation {

// The sound of an asset's audio tracks, summed and shaped by an audio mix, rendered in order in
// chunks at one rate (the first track's) and channel count (the most any track has). Sources are
// read through the audio file readers; a segment from a file of another rate is refused.
class CompositionAudio {
public:
    CompositionAudio(const std::vector<std::shared_ptr<AVAssetTrack>>& tracks,
                     std::shared_ptr<const AVMutableAudioMix> mix);
    ~CompositionAudio();

    bool hasAudio() const { return !tracks_.empty(); }
    double sampleRate() const { return sampleRate_; }
    int channelCount() const { return channels_; }

    // Renders `frames` frames from the position the last call ended (0 at first) into `channels`
    // (one array of at least `frames` samples per output channel).
    bool render(const std::vector<float*>& channels, size_t frames, AVError* error);

private:
    struct Track;
    std::vector<std::unique_ptr<Track>> tracks_;
    std::shared_ptr<const AVMutableAudioMix> mix_;
    double sampleRate_ = 0;
    int channels_ = 0;
    int64_t position_ = 0;
};

} // namespace AVFoundation
