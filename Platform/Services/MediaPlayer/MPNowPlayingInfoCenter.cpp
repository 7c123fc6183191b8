#include "Services/MediaPlayer/MPNowPlayingInfoCenter.h"

#include "Foundation/Clock.h"

namespace Services {

MPNowPlayingInfoCenter& MPNowPlayingInfoCenter::defaultCenter() {
    static MPNowPlayingInfoCenter center;
    return center;
}

void MPNowPlayingInfoCenter::setNowPlayingInfo(MPNowPlayingInfo info) {
    info_ = std::move(info);
    timestamp_ = Foundation::Clock::currentTime();
    if (observer_) {
        observer_();
    }
}

void MPNowPlayingInfoCenter::setPlaybackState(MPNowPlayingPlaybackState state) {
    state_ = state;
    if (observer_) {
        observer_();
    }
}

} // namespace Services
