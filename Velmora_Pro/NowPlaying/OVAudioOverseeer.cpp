/*
 * Drives the application's engine from the media controls and publishes the engine's state back to
 * them. Events come from the now-playing manager; each handler asks for an engine it may drive,
 * acts on it, publishes the new state and then notifies this object's own subscribers. The engine
 * is looked up through the installed source at each use, so a replaced engine is picked up without
 * subscribing again.
 */
#include "Velmora_Pro/NowPlaying/OVAudioOverseeer.h"

#include "Foundation/Bundle.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Engine/OVAudioEngine.h"
#include "Velmora_Pro/NowPlaying/OVNowPlayingManager.h"

using namespace OVBasePackage;

namespace VelmoraPro {

namespace {

std::function<std::shared_ptr<OVAudioEngine>()>& engineSource() {
    static std::function<std::shared_ptr<OVAudioEngine>()> source;
    return source;
}

std::shared_ptr<OVAudioEngine> currentEngine() {
    // Calling an empty std::function throws, so the source is tested first; null means no source
    // or no engine.
    return engineSource() ? engineSource()() : nullptr;
}

} // namespace

OVAudioOverseeer& OVAudioOverseeer::shared() {
    static OVAudioOverseeer* overseer = new OVAudioOverseeer;
    return *overseer;
}

void OVAudioOverseeer::setEngineSource(std::function<std::shared_ptr<OVAudioEngine>()> source) {
    engineSource() = std::move(source);
}

OVAudioOverseeer::OVAudioOverseeer() {
    auto& manager = OVNowPlayingManager::shared();
    // Both subscriptions can use one name because the table is keyed by event first, then by name.
    manager.subscribeTo(OVNowPlayingEvent::playPauseTapped, "overseeer",
                        [this](std::optional<double>) { playPauseTapped(); });
    manager.subscribeTo(OVNowPlayingEvent::playheadPositionChanged, "overseeer",
                        [this](std::optional<double> position) {
                            if (position) {
                                playheadChanged(*position);
                            }
                        });
}

// The engine the media controls may drive now: none while an export holds it.
std::shared_ptr<OVAudioEngine> OVAudioOverseeer::drivableEngine() {
    auto engine = currentEngine();
    if (engine && engine->isTransportHeld()) {
        Foundation::NSLog("Overseeer: the media controls wait for the export");
        return nullptr;
    }
    return engine;
}

void OVAudioOverseeer::playPauseTapped() {
    Foundation::NSLog("Overseeer: PlayPause Tapped");
    auto engine = drivableEngine();
    if (!engine)
        return;
    if (engine->isPlaying()) {
        engine->pause();
    } else {
        engine->play();
    }
    // Comes after the change, so the state read from the engine is the new one.
    refreshNowPlaying();
    notifySubscribers(OVAudioOverseeerEvent::playPauseTapped, std::nullopt);
}

void OVAudioOverseeer::playheadChanged(double position) {
    Foundation::NSLog("Overseeer: Playhead changed");
    auto engine = drivableEngine();
    if (!engine)
        return;
    // Read before stop(), which would hide the answer; a seek while paused therefore stays paused.
    const bool wasPlaying = engine->isPlaying();
    if (wasPlaying) {
        engine->stop();
    }
    engine->updateCurrentTime(position);
    if (wasPlaying) {
        engine->play();
    }
    refreshNowPlaying();
    notifySubscribers(OVAudioOverseeerEvent::playheadPositionChanged, position);
}

void OVAudioOverseeer::refreshNowPlaying() {
    // Tested first, so without the picture the availability of the commands is left alone too.
    const auto artwork = Foundation::Bundle::main().pathForResource("vl-pro-nowplaying-icon", "png");
    if (!artwork) {
        return;
    }
    // Not drivableEngine(): an engine held by an export still has its file and times shown while
    // its controls are withdrawn.
    const auto engine = currentEngine();
    // The desktop offers the controls only while they can drive the engine.
    OVNowPlayingManager::shared().setCommandsAvailable(!(engine && engine->isTransportHeld()));
    OVNowPlayingInfo info;
    info.title = "No Song Loaded";
    info.album = "Velmora";
    info.artworkPath = *artwork;
    info.queueCount = 1;
    info.queueIndex = 0;
    // Without an engine the defaults are published: no song, paused, at 0 of 0 seconds.
    if (engine) {
        if (const auto file = engine->loadedFile()) {
            info.title = file->lastPathComponent();
        }
        info.isPlaying = engine->isPlaying();
        info.playbackTime = engine->playheadTime();
        info.duration = engine->duration();
    }
    OVNowPlayingManager::shared().updateNowPlaying(info);
}

} // namespace VelmoraPro
