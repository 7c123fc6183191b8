#pragma once

#include "AVFoundation/AVAudioFile.h"
#include "Foundation/URL.h"

#include <functional>
#include <memory>

namespace AudioGraph {
class AudioEngine;
class AudioPlayer;
} // namespace AudioGraph

namespace OVBasePackage {

// Plays one exported file through a graph of its own, for the after-export screen: play, pause, a
// position that can be set while playing or paused, and a call when playback reaches the end
// (after which the position is back at the start).
class OVPublishedPlayer {
public:
    // Nothing (with `error` filled in) when the file cannot be read.
    static std::unique_ptr<OVPublishedPlayer> contentsOf(const Foundation::URL& url,
                                                         AVFoundation::AVError* error = nullptr);
    ~OVPublishedPlayer();

    // False when no output could be started.
    bool play();
    void pause();
    bool isPlaying() const;
    double duration() const;
    double currentTime() const;
    void setCurrentTime(double seconds);

    // On the main queue, once per natural end of playback.
    std::function<void(bool successfully)> didFinishPlaying;

private:
    OVPublishedPlayer(std::unique_ptr<AudioGraph::AudioEngine> engine,
                      std::shared_ptr<AudioGraph::AudioPlayer> node);
    std::unique_ptr<AudioGraph::AudioEngine> engine_;
    std::shared_ptr<AudioGraph::AudioPlayer> node_;
    // Where the next play starts while not playing.
    double position_ = 0;
    // Ends with the player, so an end of playback posted just before is dropped.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>();
};

} // namespace OVBasePackage
