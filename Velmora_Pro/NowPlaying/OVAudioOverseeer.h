#pragma once

#include "Velmora_Pro/NowPlaying/EventSubscriptions.h"
#include "Velmora_Pro/NowPlaying/OVNowPlayingEvent.h"

#include <functional>
#include <memory>

namespace OVBasePackage {
class OVAudioEngine;
} // namespace OVBasePackage

namespace VelmoraPro {

// Carries out the media controls' play/pause and position changes on the application's engine,
// refreshes what the controls show, and passes each event on to its own subscribers. While an
// export holds the engine the controls are offered as unavailable, and do nothing if they come. One shared
// instance, created on first use; creating it creates the now-playing manager.
class OVAudioOverseeer : public EventSubscriptions<OVAudioOverseeerEvent> {
public:
    static OVAudioOverseeer& shared();

    // Where the application's engine is found (the application delegate installs this at launch).
    static void setEngineSource(std::function<std::shared_ptr<OVBasePackage::OVAudioEngine>()> source);

    // Publishes the engine's state to the media controls; nothing without the now-playing picture.
    static void refreshNowPlaying();

private:
    OVAudioOverseeer();
    void playPauseTapped();
    void playheadChanged(double position);
    static std::shared_ptr<OVBasePackage::OVAudioEngine> drivableEngine();
};

} // namespace VelmoraPro
