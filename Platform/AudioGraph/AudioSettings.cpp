#include "AudioGraph/AudioSettings.h"

#include <atomic>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace AudioGraph::AudioSettings {
namespace {

std::atomic<double> globalSampleRate{44100.0};
std::atomic<double> globalIOBufferDuration{512.0 / 44100.0};
std::mutex linkMutex;
std::shared_ptr<SessionLink> sessionLink;

} // namespace

double sampleRate() { return globalSampleRate.load(); }

void setSampleRate(double rate) {
    if (std::isfinite(rate) && rate > 0) globalSampleRate = rate;
}

double ioBufferDuration() { return globalIOBufferDuration.load(); }

void setIOBufferDuration(double seconds) {
    if (std::isfinite(seconds) && seconds > 0) globalIOBufferDuration = seconds;
}

uint32_t ioBufferFrames(double rate) {
    const double frames = std::round(ioBufferDuration() * rate);
    return uint32_t(std::clamp(frames, 16.0, 8192.0));
}

bool setSession(SessionCategory category, uint32_t options, std::string& error) {
    std::shared_ptr<SessionLink> link;
    {
        std::lock_guard lock(linkMutex);
        link = sessionLink;
    }
    return !link || link->setCategory(category, options, error);
}

void setSessionLink(std::shared_ptr<SessionLink> link) {
    std::lock_guard lock(linkMutex);
    sessionLink = std::move(link);
}

} // namespace AudioGraph::AudioSettings
