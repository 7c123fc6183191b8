/*
 * Gives the movie player a sound whose clock follows a player node. make() loads the node and sets
 * it as an engine's output; play() starts the engine before the node, and pause() stops the node
 * before the engine. currentTime() updates the clock state even though it is const, so clockMutex_
 * guards that state there and in play().
 */
#include "AudioGraph/PlayerSoundOutput.h"

#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/AudioPlayer.h"
#include "AudioGraph/AudioSettings.h"
#include "Foundation/Clock.h"
#include "Foundation/Log.h"

#include <algorithm>

namespace AudioGraph {

std::unique_ptr<PlayerSoundOutput> PlayerSoundOutput::make(const Foundation::URL& url,
                                                           AVFoundation::AVError* error) {
    auto node = std::make_shared<AudioPlayer>();
    if (!node->load(url, error))
        return nullptr;
    auto engine = std::make_unique<AudioEngine>();
    engine->setOutput(node);
    return std::unique_ptr<PlayerSoundOutput>(new PlayerSoundOutput(std::move(engine), std::move(node)));
}

void PlayerSoundOutput::install() {
    AVFoundation::AVPlayer::setSoundOutputFactory(
        [](const Foundation::URL& url,
           AVFoundation::AVError* error) -> std::unique_ptr<AVFoundation::AVPlayerSoundOutput> {
            return make(url, error);
        });
}

PlayerSoundOutput::PlayerSoundOutput(std::unique_ptr<AudioEngine> engine, std::shared_ptr<AudioPlayer> node)
    : engine_(std::move(engine)), node_(std::move(node)) {}

PlayerSoundOutput::~PlayerSoundOutput() {
    node_->stop();
    engine_->stop();
}

double PlayerSoundOutput::duration() const {
    return node_->duration();
}

bool PlayerSoundOutput::play(double seconds) {
    try {
        // If the engine cannot start, neither the clock state nor the node has been touched.
        engine_->start();
    } catch (const AudioGraphError& error) {
        Foundation::NSLog(std::string("The movie's sound cannot be played: ") + error.what());
        return false;
    }
    {
        // Lowering lastReported_ to the new start lets a seek backwards show; -1 means no position
        // has been seen yet, so the next one is stamped with a fresh time.
        std::lock_guard lock(clockMutex_);
        rendered_ = -1;
        lastReported_ = std::clamp(seconds, 0.0, duration());
    }
    node_->play(seconds);
    return true;
}

void PlayerSoundOutput::pause() {
    node_->stop();
    engine_->pause();
}

bool PlayerSoundOutput::isPlaying() const {
    // A node that is still scheduling counts as playing here, while currentTime() carries the
    // clock on only in the playing state.
    const auto status = node_->status();
    return status == PlayerStatus::playing || status == PlayerStatus::scheduling;
}

double PlayerSoundOutput::bufferedDuration() const {
    return node_->bufferedDuration();
}

double PlayerSoundOutput::currentTime() const {
    const bool rendering = node_->status() == PlayerStatus::playing;
    const double position = node_->currentTime();
    const double now = Foundation::Clock::currentTime();
    std::lock_guard lock(clockMutex_);
    if (!rendering)
        return lastReported_ = std::max(position, lastReported_);
    if (position != rendered_) {
        rendered_ = position;
        renderedAt_ = now;
    }
    // Between two cycles the sound goes on playing what the last one rendered.
    const double block = AudioSettings::ioBufferDuration();
    // With a 0.010 s block, position 2.000 first seen at clock 10.000 reads 2.004 at 10.004, but
    // at 10.050 it is held at 2.010 until the node reports a new position.
    const double carried = std::clamp(now - renderedAt_, 0.0, block);
    lastReported_ = std::max(lastReported_, std::min(position + carried, duration()));
    return lastReported_;
}

} // namespace AudioGraph
