#pragma once

#include <functional>
#include <map>
#include <optional>

namespace Services {

enum class MPRemoteCommandHandlerStatus { success, noSuchContent, noActionableNowPlayingItem, commandFailed };

struct MPRemoteCommandEvent {
    // The requested playhead position, for position changes.
    std::optional<double> positionTime;
};

// One remote command (play/pause, seek ...): whether the desktop may offer it, and its targets.
class MPRemoteCommand {
public:
    using Handler = std::function<MPRemoteCommandHandlerStatus(const MPRemoteCommandEvent&)>;
    using Target = int;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    Target addTarget(Handler handler);
    void removeTarget(Target target);
    // Delivers the command to every target; commandFailed when none is registered.
    MPRemoteCommandHandlerStatus send(const MPRemoteCommandEvent& event = {});
    bool hasTargets() const { return !targets_.empty(); }

private:
    bool enabled_ = true;
    Target next_ = 1;
    std::map<Target, Handler> targets_;
};

// The commands desktop media controls can send; reached on the main thread.
class MPRemoteCommandCenter {
public:
    static MPRemoteCommandCenter& shared();

    MPRemoteCommand togglePlayPauseCommand;
    MPRemoteCommand playCommand;
    MPRemoteCommand pauseCommand;
    MPRemoteCommand changePlaybackPositionCommand;
    MPRemoteCommand changeRepeatModeCommand;
    MPRemoteCommand previousTrackCommand;
    MPRemoteCommand nextTrackCommand;
};

} // namespace Services
