/*
 * Checks a format before it replaces the current one, so a refusal leaves the bus as it was.
 */
#include "AudioToolbox/AudioUnit/AUAudioUnitBus.h"

namespace AudioToolbox {

bool AUAudioUnitBus::setFormat(const AVFoundation::AVAudioFormat& format, AUError* error) {
    // The negated comparison refuses NaN too.
    if (format.channelCount == 0 || format.channelCount > maximumChannelCount_ || !(format.sampleRate > 0)) {
        if (error) {
            *error = AUError{NSOSStatusErrorDomain, kAudioUnitErr_FailedInitialization};
        }
        return false;
    }
    format_ = format;
    return true;
}

} // namespace AudioToolbox
