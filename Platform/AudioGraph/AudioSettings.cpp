/*
 * Holds two process-wide settings, the render rate and the preferred block length in seconds, in
 * atomics that any thread can read, and turns the length into a frame count at the rate a caller
 * passes.
 */
#include "AudioGraph/AudioSettings.h"

#include "AVFoundation/Files/AudioStreamLimits.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace AudioGraph::AudioSettings {
namespace {

std::atomic<double> globalSampleRate{44100.0};
std::atomic<double> globalIOBufferDuration{512.0 / 44100.0};

} // namespace

double sampleRate() {
    return globalSampleRate.load();
}

void setSampleRate(double rate) {
    // Every node sizes its buffers from the rate: one no device or file has is never taken.
    const bool servable =
        rate >= double(AVFoundation::minimumSampleRate) && rate <= double(AVFoundation::maximumSampleRate);
    // A NaN fails both comparisons and is dropped as well; the earlier rate stays.
    if (servable)
        globalSampleRate = rate;
}

double ioBufferDuration() {
    return globalIOBufferDuration.load();
}

void setIOBufferDuration(double seconds) {
    if (std::isfinite(seconds) && seconds > 0)
        globalIOBufferDuration = seconds;
}

uint32_t ioBufferFrames(double rate) {
    // The default length at 48000 Hz gives 557.28, so 557 frames. The clamp comes before the cast,
    // which is undefined for a double that uint32_t cannot hold.
    const double frames = std::round(ioBufferDuration() * rate);
    return uint32_t(std::clamp(frames, 16.0, 8192.0));
}

bool setSession(AVFoundation::AVAudioSessionCategory category, uint32_t options,
                AVFoundation::AVError* error) {
    return AVFoundation::AVAudioSession::sharedInstance().setCategory(category, options, error);
}

} // namespace AudioGraph::AudioSettings
