#pragma once

#include "Velmora_Pro/NowPlaying/EventSubscriptions.h"
#include "Velmora_Pro/NowPlaying/OVNowPlayingEvent.h"
#include "Velmora_Pro/NowPlaying/OVNowPlayingInfo.h"

#include <vector>

namespace VelmoraPro {

// Owns the media-controls side: registers the remote-command targets, publishes the now-playing
// information and passes every command on to its subscribers. One shared instance, created on
// first use, living for the whole process.
class OVNowPlayingManager : public EventSubscriptions<OVNowPlayingEvent> {
public:
    static OVNowPlayingManager& shared();
    ~OVNowPlayingManager();

    void updateNowPlaying(const OVNowPlayingInfo& info);
    // Offers play/pause and seeking to the desktop, or withdraws them; the next updateNowPlaying()
    // announces the change.
    void setCommandsAvailable(bool available);

    bool isCarplayConnected() const { return isCarplayConnected_; }
    void setCarplayConnected(bool connected);

private:
    OVNowPlayingManager();
    bool isCarplayConnected_ = false;
    std::vector<int> targets_;
};

} // namespace VelmoraPro
