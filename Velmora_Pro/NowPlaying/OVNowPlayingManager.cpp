/*
 * Links the system's media controls with the application's subscribers. Remote commands become
 * events that reach the subscribers in a later main-queue task; now-playing information goes the
 * other way, translated for the info center and published with a matching playback state. The
 * constructor registers the command targets and keeps their tokens in an order the destructor
 * depends on.
 */
#include "Velmora_Pro/NowPlaying/OVNowPlayingManager.h"

#include "Foundation/Log.h"
#include "Services/MediaPlayer/MPNowPlayingInfoCenter.h"
#include "Services/MediaPlayer/MPRemoteCommandCenter.h"
#include "Services/MediaPlayer/RemoteControlEvents.h"

#include <cstdint>
#include <fstream>

using namespace Services;

namespace VelmoraPro {

namespace {

// Width and height of a PNG picture, read from its header; zero when it is not a PNG.
std::pair<double, double> pngSize(const std::string& path) {
    // 24 bytes reach just to the end of the height. A file that is missing or shorter fails the
    // read and gives zeros.
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P' || header[2] != 'N' ||
        header[3] != 'G') {
        return {0, 0};
    }
    // PNG stores numbers with the highest byte first: bytes 0, 0, 2, 0 give 2 × 256 = 512. Each
    // byte is widened to unsigned 32 bits before shifting, so a high top byte cannot turn the
    // result negative.
    auto word = [&](int at) {
        return double(std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
                      std::uint32_t(header[at + 2]) << 8 | std::uint32_t(header[at + 3]));
    };
    // The width follows the 8-byte signature and the first chunk's 4-byte length and 4-byte type,
    // hence offset 16; the height is the next 4 bytes.
    return {word(16), word(20)};
}

} // namespace

OVNowPlayingManager& OVNowPlayingManager::shared() {
    static OVNowPlayingManager* manager = new OVNowPlayingManager;
    return *manager;
}

OVNowPlayingManager::OVNowPlayingManager() {
    beginReceivingRemoteControlEvents();
    auto& commands = MPRemoteCommandCenter::shared();
    // Toggle, play and pause all raise the same event, so the subscriber must decide from the
    // engine's state which way to go. Success is answered once the notification is queued, before
    // a subscriber has run.
    auto toggle = [this](const MPRemoteCommandEvent&) {
        notifySubscribers(OVNowPlayingEvent::playPauseTapped, std::nullopt);
        return MPRemoteCommandHandlerStatus::success;
    };
    // The order of these four additions matters: the destructor removes the tokens by index.
    targets_.push_back(commands.togglePlayPauseCommand.addTarget(toggle));
    targets_.push_back(commands.playCommand.addTarget(toggle));
    targets_.push_back(commands.pauseCommand.addTarget(toggle));
    targets_.push_back(
        commands.changePlaybackPositionCommand.addTarget([this](const MPRemoteCommandEvent& event) {
            Foundation::NSLog("NP: Playhead changed");
            notifySubscribers(OVNowPlayingEvent::playheadPositionChanged, event.positionTime);
            return MPRemoteCommandHandlerStatus::success;
        }));
    commands.togglePlayPauseCommand.setEnabled(true);
    commands.playCommand.setEnabled(false);
    commands.pauseCommand.setEnabled(false);
    commands.changeRepeatModeCommand.setEnabled(true);
    commands.previousTrackCommand.setEnabled(false);
    commands.nextTrackCommand.setEnabled(false);
}

OVNowPlayingManager::~OVNowPlayingManager() {
    endReceivingRemoteControlEvents();
    auto& commands = MPRemoteCommandCenter::shared();
    commands.togglePlayPauseCommand.removeTarget(targets_[0]);
    commands.playCommand.removeTarget(targets_[1]);
    commands.pauseCommand.removeTarget(targets_[2]);
    commands.changePlaybackPositionCommand.removeTarget(targets_[3]);
}

void OVNowPlayingManager::setCarplayConnected(bool connected) {
    isCarplayConnected_ = connected;
    Foundation::NSLog("Carplay connection updated");
}

void OVNowPlayingManager::setCommandsAvailable(bool available) {
    auto& commands = MPRemoteCommandCenter::shared();
    // Only these two change; the separate play and pause commands stay disabled as the constructor
    // left them.
    commands.togglePlayPauseCommand.setEnabled(available);
    commands.changePlaybackPositionCommand.setEnabled(available);
}

void OVNowPlayingManager::updateNowPlaying(const OVNowPlayingInfo& info) {
    // By MediaPlayer's convention 1 is normal speed and 0 is standing still.
    const double rate = info.isPlaying ? 1.0 : 0.0;
    Foundation::NSLog(Foundation::stringWithFormat("SETTING WIDGET: IsPlaying: %s %f %f %f",
                                                   info.isPlaying ? "true" : "false", info.playbackTime,
                                                   info.duration, rate));
    MPNowPlayingInfo published;
    published.title = info.title;
    published.artist = info.album;
    // A picture that is not a PNG is still published, with a size of 0 by 0.
    const auto [width, height] = pngSize(info.artworkPath);
    published.artwork = MPMediaItemArtwork{info.artworkPath, width, height};
    published.queueCount = info.queueCount;
    published.queueIndex = info.queueIndex;
    published.playbackRate = rate;
    published.elapsedPlaybackTime = info.playbackTime;
    published.playbackDuration = info.duration;
    auto& center = MPNowPlayingInfoCenter::defaultCenter();
    // `published` is moved from here, so the state below is taken from `info`.
    center.setNowPlayingInfo(std::move(published));
    center.setPlaybackState(info.isPlaying ? MPNowPlayingPlaybackState::playing
                                           : MPNowPlayingPlaybackState::paused);
}

} // namespace VelmoraPro
