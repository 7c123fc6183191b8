/*
 * Claims the engine's transport with one atomic exchange and drives the player through the
 * engine's unguarded operations, which the public ones would refuse during the hold.
 */
#include "OVBasePackage/Engine/ExportSession.h"

#include "AudioGraph/AudioEngine.h"
#include "OVBasePackage/Engine/OVAudioEngine.h"

namespace OVBasePackage {

// The exchange returns the earlier value: false means the transport was free and is now held, true
// means another session keeps it.
ExportSession::ExportSession(OVAudioEngine& engine)
    : engine_(engine), holds_(!engine.transportHeld_.exchange(true)) {}

ExportSession::~ExportSession() {
    // A session without the hold must not clear the flag, or it would end the other session's
    // hold.
    if (holds_)
        engine_.transportHeld_ = false;
}

void ExportSession::play() {
    if (holds_)
        engine_.playPlayer();
}

void ExportSession::stop() {
    if (holds_)
        engine_.stopPlayer();
}

void ExportSession::rewind() {
    if (holds_)
        engine_.rewindPlayer();
}

void ExportSession::renderToFile(AVFoundation::AVAudioFile& file, uint32_t maximumFrameCount, double duration,
                                 const std::function<void(double)>& progress) {
    if (!holds_)
        throw AudioGraph::AudioGraphError("cannot render: another export holds the engine");
    engine_.renderToFile(
        file, maximumFrameCount, duration, [this] { play(); }, progress);
}

} // namespace OVBasePackage
