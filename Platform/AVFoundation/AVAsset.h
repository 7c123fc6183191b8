#pragma once

#include "AVFoundation/AVGeometry.h"
#include "AVFoundation/AVMediaError.h"
#include "AVFoundation/CMTime.h"
#include "Foundation/URL.h"

#include <memory>
#include <optional>
#include <vector>

namespace AVFoundation {

enum class AVMediaType { audio, video };

// The "any track identifier" of a new composition track.
inline constexpr int32_t kCMPersistentTrackID_Invalid = 0;

// Where one span of a track's time comes from: `source` of track `sourceTrackID` of the file at
// `sourceURL`, shown over `target` of the track's own time. Time a track's segments do not cover
// is silence or black.
struct AVAssetTrackSegment {
    Foundation::URL sourceURL;
    int32_t sourceTrackID = 0;
    CMTimeRange source;
    CMTimeRange target;
};

// One track of an asset. Audio tracks know their rate and channels; video tracks their pixel size
// and the transform that turns their frames upright.
class AVAssetTrack {
public:
    virtual ~AVAssetTrack() = default;
    int32_t trackID() const { return trackID_; }
    AVMediaType mediaType() const { return mediaType_; }
    // The track's span in its asset's time; its duration is exact (priming and edit lists applied).
    virtual CMTimeRange timeRange() const = 0;
    AVSize naturalSize() const { return naturalSize_; }
    AVAffineTransform preferredTransform() const { return preferredTransform_; }
    double sampleRate() const { return sampleRate_; }
    uint32_t channelCount() const { return channelCount_; }
    virtual std::vector<AVAssetTrackSegment> segments() const = 0;

protected:
    AVAssetTrack(int32_t trackID, AVMediaType type) : trackID_(trackID), mediaType_(type) {}
    int32_t trackID_;
    AVMediaType mediaType_;
    AVSize naturalSize_;
    AVAffineTransform preferredTransform_;
    double sampleRate_ = 0;
    uint32_t channelCount_ = 0;
};

// Timed media: a set of tracks. Its duration is the end of its longest track.
class AVAsset {
public:
    virtual ~AVAsset() = default;
    virtual std::vector<std::shared_ptr<AVAssetTrack>> tracks() const = 0;
    std::vector<std::shared_ptr<AVAssetTrack>> tracksWithMediaType(AVMediaType type) const;
    std::shared_ptr<AVAssetTrack> trackWithTrackID(int32_t trackID) const;
    CMTime duration() const;
};

// The tracks of a media file, read when the asset is made. A file that cannot be read is an asset
// with no tracks; `loadError` says why.
class AVURLAsset final : public AVAsset {
public:
    static std::shared_ptr<AVURLAsset> URLAssetWithURL(const Foundation::URL& url);
    const Foundation::URL& URL() const { return url_; }
    std::vector<std::shared_ptr<AVAssetTrack>> tracks() const override { return tracks_; }
    bool isReadable() const { return !tracks_.empty(); }
    const std::optional<AVError>& loadError() const { return loadError_; }

private:
    explicit AVURLAsset(Foundation::URL url) : url_(std::move(url)) {}
    void load();

    Foundation::URL url_;
    std::vector<std::shared_ptr<AVAssetTrack>> tracks_;
    std::optional<AVError> loadError_;
};

} // namespace AVFoundation
