/*
 * Keeps a track's volume ramps sorted by start time and finds the volume at a moment by scanning
 * them in that order. Where ramps overlap, the one that starts first decides until it ends.
 */
#include "AVFoundation/AVAudioMix.h"

#include <algorithm>

namespace AVFoundation {

void AVMutableAudioMixInputParameters::setVolumeRamp(float startVolume, float endVolume,
                                                     const CMTimeRange& range) {
    if (!range.isValid() || !std::isfinite(startVolume) || !std::isfinite(endVolume))
        return;
    const Ramp ramp{range.start.seconds(), range.end().seconds(), startVolume, endVolume};
    // With equal starts the newer ramp goes last, so of two steps set at one time the later call
    // wins.
    auto at = std::upper_bound(ramps_.begin(), ramps_.end(), ramp,
                               [](const Ramp& a, const Ramp& b) { return a.start < b.start; });
    ramps_.insert(at, ramp);
}

void AVMutableAudioMixInputParameters::setVolume(float volume, CMTime time) {
    setVolumeRamp(volume, volume, CMTimeRange::make(time, CMTime::zero()));
}

double AVMutableAudioMixInputParameters::volumeAt(double seconds) const {
    double volume = 1.0;
    for (const auto& ramp : ramps_) {
        if (seconds < ramp.start)
            break;
        // A ramp from 0 to 1 over seconds 2 to 4 gives 0.5 at second 3. A zero-length step never
        // gets here, so the divisor is not zero.
        if (seconds < ramp.end)
            return ramp.from + (ramp.to - ramp.from) * (seconds - ramp.start) / (ramp.end - ramp.start);
        volume = ramp.to;
    }
    return volume;
}

const AVMutableAudioMixInputParameters* AVMutableAudioMix::parametersForTrack(int32_t trackID) const {
    for (const auto& parameters : inputParameters)
        if (parameters && parameters->trackID == trackID)
            return parameters.get();
    return nullptr;
}

} // namespace AVFoundation
