#pragma once

#include "AVFoundation/AVAudioFile.h"
#include "AudioGraph/AVAudioNode.h"
#include "Foundation/URL.h"

#include <functional>
#include <memory>

namespace AudioGraph {

enum class PlayerStatus { stopped, playing, paused, scheduling };

// Plays one audio file from a time to its end. The file streams from disk: in real time a read-ahead
// thread decodes and resamples (file rate to graph rate) into a ring the render thread reads; offline
// and when cycles are pulled by hand the render thread reads synchronously. A mono file plays on
// both channels.
//
// The completion handler runs on the main queue, once, when the data played to its natural end;
// stop() and a new play() never fire it.
class AudioPlayer final : public AVAudioNode {
public:
    AudioPlayer();
    ~AudioPlayer() override;

    // Opens the file; false (with `error`) when it cannot be read. Stops what was playing.
    bool load(const Foundation::URL& url, AVFoundation::AVError* error = nullptr);
    bool isLoaded() const;
    Foundation::URL url() const;
    // The file's own format (its sample rate and channel count); the default format when none is loaded.
    AVFoundation::AVAudioFormat fileFormat() const;
    double duration() const;

    void setCompletionHandler(std::function<void()> handler);

    // Plays from `time` (seconds, clamped to the file) to the end.
    void play(double time);
    // Plays from the edit start time.
    void play() { play(editStartTime()); }
    void pause();
    void resume();
    void stop() override;
    void start() override { play(); }
    bool isStarted() const override;

    PlayerStatus status() const;
    // While playing or paused: the position reached; stopped: the edit start time, or the
    // duration after a natural end.
    double currentTime() const;
    // How much sound is decoded ahead of what has been rendered, in seconds at the render rate;
    // all that is left once the file's end is decoded; 0 while stopped.
    double bufferedDuration() const;
    double editStartTime() const;
    void setEditStartTime(double time);

    void render(RenderCycle& cycle, const StereoBlock* inputs, size_t inputCount,
                StereoBlock& output) override;
    void deliverEvents() override;

    struct Impl;

protected:
    void prepare(const RenderSetup& setup) override;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace AudioGraph
