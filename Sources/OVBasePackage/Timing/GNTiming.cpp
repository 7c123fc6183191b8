/*
 * Starts play positions in step by giving objects an audio time slightly ahead instead of starting
 * them at once. Both ways in stop an object and set its position before starting it; nextStartTime
 * supplies the time unless synchronizeWith is given one.
 */
#include "OVBasePackage/Timing/GNTiming.h"

#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/AudioSettings.h"

namespace OVBasePackage {

using AudioGraph::AudioTime;

AudioTime GNTiming::nextStartTime(const AudioGraph::AudioEngine& engine) {
    const auto output = engine.output();
    const auto rendered = output ? output->lastRenderTime() : std::nullopt;
    return rendered.value_or(AudioTime::now()).offset(AudioGraph::AudioSettings::ioBufferDuration());
}

AudioTime GNTiming::syncStart(const AudioGraph::AudioEngine& engine,
                              const std::vector<std::shared_ptr<GNTiming>>& objects, double position) {
    for (const auto& object : objects) {
        object->stop();
        object->setPosition(position);
        object->prepare();
    }
    // Taken after the loop, so time spent in prepare does not use up the lead before the start.
    const AudioTime startTime = nextStartTime(engine);
    for (const auto& object : objects)
        object->start(startTime);
    return startTime;
}

void GNTiming::synchronizeWith(const AudioGraph::AudioEngine& engine, const GNTiming& other,
                               std::optional<AudioTime> time) {
    stop();
    if (!other.isStarted())
        return;
    const AudioTime startTime = time.value_or(nextStartTime(engine));
    // Read at the start time, not now: if the other is at 4.0 and the start lies 0.01 s ahead,
    // this one begins at 4.01.
    setPosition(other.position(startTime));
    start(startTime);
}

} // namespace OVBasePackage
