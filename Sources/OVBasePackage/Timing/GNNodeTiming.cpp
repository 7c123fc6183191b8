/*
 * Derives the play position from one stored audio time, the moment position 0 falls on, instead of
 * counting frames. baseTime_ doubles as the started flag: start places it using idleTime_, and
 * stop reads the position back into idleTime_ before clearing it, so a restart resumes there.
 */
#include "OVBasePackage/Timing/GNNodeTiming.h"

#include "AudioGraph/AudioSettings.h"

namespace OVBasePackage {

using AudioGraph::AudioTime;

GNNodeTiming::GNNodeTiming(const AudioGraph::AVAudioNode::Pointer& node) : node_(node) {}

double GNNodeTiming::position(std::optional<AudioTime> time) const {
    if (!baseTime_)
        return idleTime_;
    return baseTime_->secondsUntil(time.value_or(AudioTime::now())).value_or(idleTime_);
}

std::optional<AudioTime> GNNodeTiming::audioTime(double position) const {
    if (!baseTime_)
        return std::nullopt;
    return baseTime_->offset(position);
}

void GNNodeTiming::start(std::optional<AudioTime> time) {
    if (baseTime_)
        return;
    const auto node = node_.lock();
    const auto rendered = node ? node->lastRenderTime() : std::nullopt;
    if (!rendered)
        return;
    if (time)
        baseTime_ = time->offset(-idleTime_).extrapolated(*rendered);
    // With idleTime_ 2 and a 0.005 s buffer, position 0 lies 1.995 s before the last render, which
    // puts position 2 one buffer after it.
    if (!baseTime_)
        baseTime_ = rendered->offset(AudioGraph::AudioSettings::ioBufferDuration() - idleTime_);
}

void GNNodeTiming::stop() {
    if (!baseTime_)
        return;
    if (const auto reached = baseTime_->secondsUntil(AudioTime::now()))
        idleTime_ = *reached;
    baseTime_.reset();
}

void GNNodeTiming::setPosition(double position) {
    // Must come first, since stopping a started timing overwrites idleTime_.
    stop();
    idleTime_ = position;
}

} // namespace OVBasePackage
