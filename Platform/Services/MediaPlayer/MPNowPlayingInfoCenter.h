#pragma once

#include <functional>
#include <string>

namespace Services {

enum class MPNowPlayingPlaybackState { unknown, playing, paused, stopped, interrupted };

// The picture shown beside the track: an image file and its size in points.
struct MPMediaItemArtwork {
    std::string imagePath;
    double width = 0;
    double height = 0;
};

// What desktop media panels show about the current track.
struct MPNowPlayingInfo {
    std::string title;  // title
    std::string artist; // the artist line
    MPMediaItemArtwork artwork;
    long queueCount = 0;
    long queueIndex = 0;
    double playbackRate = 0;        // 1 while playing
    double elapsedPlaybackTime = 0; // seconds
    double playbackDuration = 0;    // seconds
};

// Holds the now-playing information and state; observers (the desktop bridge) learn of changes.
// Main thread only.
class MPNowPlayingInfoCenter {
public:
    static MPNowPlayingInfoCenter& defaultCenter();

    const MPNowPlayingInfo& nowPlayingInfo() const { return info_; }
    void setNowPlayingInfo(MPNowPlayingInfo info);
    MPNowPlayingPlaybackState playbackState() const { return state_; }
    void setPlaybackState(MPNowPlayingPlaybackState state);
    // Clock time at which elapsedPlaybackTime was set, so a reader can extrapolate while playing.
    double infoTimestamp() const { return timestamp_; }

    void setObserver(std::function<void()> observer) { observer_ = std::move(observer); }

private:
    MPNowPlayingInfo info_;
    MPNowPlayingPlaybackState state_ = MPNowPlayingPlaybackState::unknown;
    double timestamp_ = 0;
    std::function<void()> observer_;
};

} // namespace Services
