#pragma once

#include "AVFoundation/AVPlayer.h"

#include <memory>
#include <mutex>

namespace AudioGraph {

class AudioEngine;
class AudioPlayer;

// A movie's sound as the movie player plays it: the movie's audio track in a file player node,
// rendered by a graph engine of its own (the sound card, else the null device). Its clock is the
// position the render reached, carried on by the runtime clock between render cycles (for at most
// one device block) and never moving backwards while it plays.
class PlayerSoundOutput final : public AVFoundation::AVPlayerSoundOutput {
public:
    // Nothing (with `error` filled in) when the movie has no sound that can be read.
    static std::unique_ptr<PlayerSoundOutput> make(const Foundation::URL& url, AVFoundation::AVError* error);
    // Every movie player made from now on plays its sound through one of these.
    static void install();
    ~PlayerSoundOutput() override;

    double duration() const override;
    bool play(double seconds) override;
    void pause() override;
    bool isPlaying() const override;
    double currentTime() const override;
    // Sound decoded ahead of the render, in seconds.
    double bufferedDuration() const;

private:
    PlayerSoundOutput(std::unique_ptr<AudioEngine> engine, std::shared_ptr<AudioPlayer> node);

    std::unique_ptr<AudioEngine> engine_;
    std::shared_ptr<AudioPlayer> node_;
    mutable std::mutex clockMutex_;
    mutable double rendered_ = -1;    // the render's position when last seen
    mutable double renderedAt_ = 0;   // the runtime clock then
    mutable double lastReported_ = 0; // what the clock last said
};

} // namespace AudioGraph
