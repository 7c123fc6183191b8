#include "AVFoundation/AVComposition.h"

#include <algorithm>

namespace AVFoundation {

CMTimeRange AVMutableCompositionTrack::timeRange() const {
    if (segments_.empty())
        return CMTimeRange::make(CMTime::zero(), CMTime::zero());
    return CMTimeRange::make(CMTime::zero(), segments_.back().target.end());
}

bool AVMutableCompositionTrack::insertTimeRange(const CMTimeRange& range, const AVAssetTrack& track,
                                                CMTime time, AVError* error) {
    if (track.mediaType() != mediaType_)
        return setAVError(error, AVErrorIncompatibleTrack,
                          "The source track is not of the composition track's media type");
    if (!time.isValid() || time < CMTime::zero())
        return setAVError(error, AVErrorInvalidTimeRange, "The insertion time is invalid");
    if (range.isEmpty() || range.start < CMTime::zero())
        return setAVError(error, AVErrorInvalidTimeRange, "The time range to insert is invalid or empty");
    const CMTimeRange available = track.timeRange();
    if (!available.containsTime(range.start))
        return setAVError(error, AVErrorInvalidTimeRange, "The time range starts outside the source track");
    const CMTime end = CMTimeMinimum(range.end(), available.end());

    // The pieces of the source's own segments that the range covers, placed from `time` on.
    std::vector<AVAssetTrackSegment> inserted;
    for (const auto& piece : track.segments()) {
        const CMTime from = CMTimeMaximum(piece.target.start, range.start);
        const CMTime to = CMTimeMinimum(piece.target.end(), end);
        if (!(from < to))
            continue;
        const CMTime offset = from - piece.target.start;
        AVAssetTrackSegment segment = piece;
        segment.source = CMTimeRange::make(piece.source.start + offset, to - from);
        segment.target = CMTimeRange::make(time + (from - range.start), to - from);
        inserted.push_back(segment);
    }
    if (inserted.empty())
        return setAVError(error, AVErrorInvalidTimeRange,
                          "The time range holds no media of the source track");
    if (segments_.empty()) {
        sampleRate_ = track.sampleRate();
        channelCount_ = track.channelCount();
        naturalSize_ = track.naturalSize();
    }

    const CMTime length = end - range.start;
    std::vector<AVAssetTrackSegment> result;
    for (const auto& segment : segments_) {
        if (segment.target.end() <= time) {
            result.push_back(segment);
        } else if (segment.target.start >= time) {
            AVAssetTrackSegment moved = segment;
            moved.target.start = moved.target.start + length;
            result.push_back(moved);
        } else {
            // Split at the insertion time: the first part stays, the rest moves.
            const CMTime head = time - segment.target.start;
            AVAssetTrackSegment before = segment, after = segment;
            before.target.duration = before.source.duration = head;
            after.source = CMTimeRange::make(segment.source.start + head, segment.source.duration - head);
            after.target = CMTimeRange::make(time + length, segment.target.duration - head);
            result.push_back(before);
            result.push_back(after);
        }
    }
    result.insert(result.end(), inserted.begin(), inserted.end());
    std::stable_sort(result.begin(), result.end(),
                     [](const AVAssetTrackSegment& a, const AVAssetTrackSegment& b) {
                         return a.target.start < b.target.start;
                     });
    segments_ = std::move(result);
    return true;
}

std::vector<std::shared_ptr<AVAssetTrack>> AVMutableComposition::tracks() const {
    return {tracks_.begin(), tracks_.end()};
}

std::shared_ptr<AVMutableCompositionTrack> AVMutableComposition::addMutableTrack(AVMediaType type,
                                                                                 int32_t preferredTrackID) {
    if (tracks_.size() >= kMaximumTracks)
        return nullptr;
    auto inUse = [this](int32_t id) {
        return std::any_of(tracks_.begin(), tracks_.end(),
                           [id](const auto& t) { return t->trackID() == id; });
    };
    int32_t id = preferredTrackID;
    if (id <= 0 || inUse(id)) {
        id = 1;
        while (inUse(id))
            ++id;
    }
    auto track = std::make_shared<AVMutableCompositionTrack>(id, type);
    tracks_.push_back(track);
    return track;
}

} // namespace AVFoundation
