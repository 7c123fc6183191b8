/*
 * Plays one file through an engine and a player node that belong to this object alone. While the
 * node plays, it is the source of the current time; otherwise position_ holds the place where the
 * next play begins. Pausing therefore stops the node and stores its time, and playing hands the
 * stored time back.
 */
#include "OVBasePackage/Published/OVPublishedPlayer.h"

#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/AudioPlayer.h"
#include "Foundation/Log.h"

#include <algorithm>

using AudioGraph::PlayerStatus;

namespace OVBasePackage {

std::unique_ptr<OVPublishedPlayer> OVPublishedPlayer::contentsOf(const Foundation::URL& url,
                                                                 AVFoundation::AVError* error) {
    auto node = std::make_shared<AudioGraph::AudioPlayer>();
    if (!node->load(url, error))
        return nullptr;
    auto engine = std::make_unique<AudioGraph::AudioEngine>();
    engine->setOutput(node);
    return std::unique_ptr<OVPublishedPlayer>(new OVPublishedPlayer(std::move(engine), std::move(node)));
}

OVPublishedPlayer::OVPublishedPlayer(std::unique_ptr<AudioGraph::AudioEngine> engine,
                                     std::shared_ptr<AudioGraph::AudioPlayer> node)
    : engine_(std::move(engine)), node_(std::move(node)) {
    // The weak pointer expires with the player, so the handler tests it before it touches any
    // member.
    node_->setCompletionHandler([this, alive = std::weak_ptr<int>(lifetime_)] {
        if (alive.expired())
            return;
        position_ = 0;
        node_->stop();
        engine_->pause();
        if (didFinishPlaying)
            didFinishPlaying(true);
    });
}

OVPublishedPlayer::~OVPublishedPlayer() {
    // The handler goes first, so that stopping the node cannot call back into a player being
    // destroyed.
    node_->setCompletionHandler(nullptr);
    node_->stop();
    engine_->stop();
}

bool OVPublishedPlayer::play() {
    if (isPlaying())
        return true;
    try {
        engine_->start();
    } catch (const AudioGraph::AudioGraphError& error) {
        Foundation::NSLog(std::string("Could not start playback: ") + error.what());
        return false;
    }
    // A position at the end would leave nothing to play, so a 10 second file left at 10 starts
    // again from 0.
    if (position_ >= duration())
        position_ = 0;
    node_->play(position_);
    return true;
}

void OVPublishedPlayer::pause() {
    if (!isPlaying())
        return;
    // The time is read before the stop, because position_ is all that currentTime() returns
    // afterwards.
    position_ = node_->currentTime();
    node_->stop();
    engine_->pause();
}

bool OVPublishedPlayer::isPlaying() const {
    const auto status = node_->status();
    return status == PlayerStatus::playing || status == PlayerStatus::scheduling;
}

double OVPublishedPlayer::duration() const {
    return node_->duration();
}

double OVPublishedPlayer::currentTime() const {
    return isPlaying() ? node_->currentTime() : position_;
}

void OVPublishedPlayer::setCurrentTime(double seconds) {
    // In a 10 second file, 12 becomes 10 and -3 becomes 0.
    position_ = std::clamp(seconds, 0.0, duration());
    if (isPlaying())
        node_->play(position_);
}

} // namespace OVBasePackage
