#pragma once

#include "AVFoundation/CMTime.h"

#include <memory>
#include <vector>

namespace AVFoundation {

// The volume of one track over time: 1.0 until the first ramp, each ramp moving linearly from
// its start volume to its end volume over its range, and the end volume held after it.
class AVMutableAudioMixInputParameters {
public:
    static std::shared_ptr<AVMutableAudioMixInputParameters> audioMixInputParameters() {
        return std::make_shared<AVMutableAudioMixInputParameters>();
    }

    int32_t trackID = 0;
    // Ignored for an invalid range or a non-finite volume.
    void setVolumeRamp(float startVolume, float endVolume, const CMTimeRange& range);
    // A step to `volume` at `time`.
    void setVolume(float volume, CMTime time);
    // The volume at `seconds` of the track's time.
    double volumeAt(double seconds) const;

private:
    struct Ramp {
        double start, end;
        double from, to;
    };
    std::vector<Ramp> ramps_; // by start time
};

// Volume settings for the audio tracks of an export.
class AVMutableAudioMix {
public:
    static std::shared_ptr<AVMutableAudioMix> audioMix() { return std::make_shared<AVMutableAudioMix>(); }
    std::vector<std::shared_ptr<AVMutableAudioMixInputParameters>> inputParameters;
    // The parameters for `trackID`, if any.
    const AVMutableAudioMixInputParameters* parametersForTrack(int32_t trackID) const;
};

} // namespace AVFoundation
