#pragma once

#include "AVFoundation/AVAudioFile.h"
#include "AVFoundation/AVAudioSession.h"
#include "AudioGraph/AmplitudeTap.h"
#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/AudioPlayer.h"
#include "AudioGraph/Fader.h"
#include "AudioGraph/Mixer.h"
#include "Foundation/URL.h"
#include "OVBasePackage/Engine/OVAudioEngineEvent.h"
#include "OVBasePackage/Export/OVExportConfiguration.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace OVBasePackage {

// The playback engine base class: a player, two faders, an output mixer, a level tap and the graph
// engine; the transport position; the session's route changes and interruptions; and engine events
// delivered to named subscribers on the main queue. The application derives from it; every
// operation the base calls on itself is virtual, so an override runs inside the base's sequences.
class OVAudioEngine {
public:
    using Handler = std::function<void()>;

    OVAudioEngine();
    virtual ~OVAudioEngine();
    OVAudioEngine(const OVAudioEngine&) = delete;
    OVAudioEngine& operator=(const OVAudioEngine&) = delete;

    // Nodes and state. The node fields stay set once the graph is built.
    std::shared_ptr<AudioGraph::Fader> preGainBooster;
    std::shared_ptr<AudioGraph::Mixer> outputMixer;
    std::shared_ptr<AudioGraph::Fader> booster;
    std::shared_ptr<AudioGraph::AmplitudeTap> audioTracker;
    std::shared_ptr<AudioGraph::AudioPlayer> player;
    std::atomic<bool> isLoaded{false};
    std::atomic<double> playbackTime{0};
    std::shared_ptr<AudioGraph::AudioEngine> engine;

    double duration() const;
    double currentTime() const;
    double activeSampleRate() const;
    double leftAmplitude() const;
    double rightAmplitude() const;
    AudioGraph::PlayerStatus playerStatus() const;
    // Whether the player plays: also when it has just been started and has rendered nothing yet.
    bool isPlaying() const;
    bool isBluetoothConnected() const;
    bool isHeadphonesOrBluetoothConnected() const;

    void subscribeTo(OVAudioEngineEvent event, const std::string& name, Handler handler);
    void unsubscribe(const std::string& name);
    // Posts one main-queue task that calls the handlers stored under the event when it runs.
    void notifySubscribers(OVAudioEngineEvent event);

    // Renders the loaded file for its duration plus `extraDuration` into the temporary folder under
    // `name`; the file reopened for reading, or nothing on any failure.
    virtual std::unique_ptr<AVFoundation::AVAudioFile>
    generateAudioOutput(const OVExportConfiguration& configuration, const std::string& name,
                        double extraDuration);
    virtual void setupNotifications();
    virtual void handleRouteChange(const AVFoundation::AVAudioSessionNotification& notification);
    virtual void handleInterruption(const AVFoundation::AVAudioSessionNotification& notification);
    virtual void updateGain(double gain);
    virtual bool activatePlayer(const Foundation::URL& audioURL);
    virtual void construct();
    virtual void destruct();
    virtual void setupAudioSession();
    // Hands the file to the graph engine's offline render; its error passes through.
    virtual void renderToFile(AVFoundation::AVAudioFile& file, uint32_t maximumFrameCount, double duration,
                              const std::function<void()>& prerender,
                              const std::function<void(double)>& progress);
    virtual void reactivateEngine();
    virtual void rewind();
    virtual void stop();
    virtual void pause();
    virtual void updateCurrentTime(double newValue);
    virtual void play();

private:
    // Touched on the main thread only.
    std::map<OVAudioEngineEvent, std::map<std::string, Handler>> eventSubscriptions;
    std::vector<AVFoundation::AVAudioSession::ObserverToken> sessionObservers_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

} // namespace OVBasePackage
