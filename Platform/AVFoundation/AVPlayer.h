#pragma once

#include "AVFoundation/AVAudioFile.h"
#include "AVFoundation/AVGeometry.h"
#include "AVFoundation/CVPixelBuffer.h"
#include "Foundation/URL.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace AVFoundation {

// The sound of a movie as a player plays it, on an output of its own: from a time to its end.
// While it plays, its position is the clock the player's pictures follow.
class AVPlayerSoundOutput {
public:
    virtual ~AVPlayerSoundOutput() = default;
    virtual double duration() const = 0;
    // Plays from `seconds`; false when no output could be started.
    virtual bool play(double seconds) = 0;
    virtual void pause() = 0;
    // False once the sound reached its end (or was paused).
    virtual bool isPlaying() const = 0;
    // The movie time being heard now; callable from any thread.
    virtual double currentTime() const = 0;
};

enum class AVPlayerStatus { readyToPlay, failed };

// Plays one movie: its pictures, decoded on a queue of the player's own and scaled to the size the
// display asks for, and its sound through the installed sound output, whose position is the master
// clock (without sound the runtime clock is). Pictures that are late by more than one frame are
// dropped. The player starts paused at the movie's start and shows its first picture.
//
// Every operation is for the main thread; callbacks come on the main queue.
class AVPlayer : public std::enable_shared_from_this<AVPlayer> {
public:
    using SoundOutputFactory =
        std::function<std::unique_ptr<AVPlayerSoundOutput>(const Foundation::URL& url, AVError* error)>;
    // How players made from now on play a movie's sound; nullptr plays pictures only.
    static void setSoundOutputFactory(SoundOutputFactory factory);

    // A player of the movie at `url`. A file that cannot be played gives a player whose status is
    // failed, with the reason in `error()` (and one log line).
    static std::shared_ptr<AVPlayer> playerWithURL(const Foundation::URL& url);
    ~AVPlayer();
    AVPlayer(const AVPlayer&) = delete;
    AVPlayer& operator=(const AVPlayer&) = delete;

    const Foundation::URL& url() const;
    AVPlayerStatus status() const;
    // Why the player failed; nothing while it can play.
    std::optional<AVError> error() const;
    bool hasVideo() const;
    bool hasSound() const;
    // The pictures' size in pixels as they are seen (turned upright); zero without video.
    AVSize presentationSize() const;
    double duration() const;
    // How long one picture stays.
    double frameDuration() const;

    void play();
    void pause();
    // 1 while playing, 0 while paused.
    float rate() const;
    // Where playback is, in seconds of the movie.
    double currentTime() const;
    // Moves playback to `seconds` (clamped to the movie); the picture at that time is shown once
    // it is decoded, playing or paused. `completion` gets true once that picture is ready, false
    // when a later seek took its place or the player failed.
    void seekToTime(double seconds, std::function<void(bool finished)> completion = nullptr);

    // The pixel size pictures are delivered at from now on (the display's); by default the
    // presentation size. A paused player decodes its picture again at the new size.
    void setVideoOutputSize(int width, int height);
    struct VideoFrame {
        std::shared_ptr<const CVPixelBuffer> pixels;
        double time = 0; // the picture's time in the movie
    };
    // The picture to show now; nothing before the first is decoded. The same buffer comes back as
    // long as the picture stays.
    std::optional<VideoFrame> currentVideoFrame();
    // Pictures decoded but never shown because they were late.
    uint64_t droppedFrameCount() const;

    // Once playback reaches the end (the player is then paused at the end).
    std::function<void()> didPlayToEndTime;
    // When the picture to show changed outside playback (the first picture, a seek's picture, a
    // new output size) or the player failed.
    std::function<void()> videoDidChange;

    struct Shared;

private:
    AVPlayer() = default;
    void scheduleEndCheck();
    void checkForEnd(uint64_t token);

    std::shared_ptr<Shared> shared_;
    // Played from here; the shared state reads its clock while the player lives.
    std::unique_ptr<AVPlayerSoundOutput> sound_;
    uint64_t playToken_ = 0; // which play the pending end check belongs to
};

} // namespace AVFoundation
