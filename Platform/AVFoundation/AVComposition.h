#pragma once

#include "AVFoundation/AVAsset.h"

#include <memory>
#include <vector>

namespace AVFoundation {

// A track of a composition: spans of other tracks laid one after another.
class AVMutableCompositionTrack final : public AVAssetTrack {
public:
    AVMutableCompositionTrack(int32_t trackID, AVMediaType type) : AVAssetTrack(trackID, type) {}

    CMTimeRange timeRange() const override;
    std::vector<AVAssetTrackSegment> segments() const override { return segments_; }

    // Inserts `range` of `track` (in that track's time) at `time`, moving what lies at or after
    // `time` later by the inserted length; a time past the end leaves a gap before the insertion.
    // The range is cut at the end of the source track. False, with the error filled in, for a
    // track of another media type, an invalid or empty range, a range that starts outside the
    // source track, or an invalid or negative time; the track is unchanged then.
    bool insertTimeRange(const CMTimeRange& range, const AVAssetTrack& track, CMTime time,
                         AVError* error = nullptr);
    void setPreferredTransform(const AVAffineTransform& transform) { preferredTransform_ = transform; }

private:
    std::vector<AVAssetTrackSegment> segments_; // in target order, never overlapping
};

// An asset made of spans of other assets' tracks.
class AVMutableComposition final : public AVAsset {
public:
    static std::shared_ptr<AVMutableComposition> composition() {
        return std::make_shared<AVMutableComposition>();
    }

    std::vector<std::shared_ptr<AVAssetTrack>> tracks() const override;
    // A new empty track; `preferredTrackID` of kCMPersistentTrackID_Invalid, or one already in
    // use, lets the composition choose. At most kMaximumTracks tracks; nothing past that.
    std::shared_ptr<AVMutableCompositionTrack>
    addMutableTrack(AVMediaType type, int32_t preferredTrackID = kCMPersistentTrackID_Invalid);
    static constexpr size_t kMaximumTracks = 16;

private:
    std::vector<std::shared_ptr<AVMutableCompositionTrack>> tracks_;
};

} // namespace AVFoundation
