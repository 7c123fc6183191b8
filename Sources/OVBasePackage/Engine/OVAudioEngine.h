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

class ExportSession;

// The playback engine base class: a player, two faders, an output mixer, a level tap and the graph
// engine; the transport position; the session's route changes and interruptions; and engine events
// delivered to named subscribers on the main queue. The application derives from it; every
// operation the base calls on itself is virtual, so an override runs inside the base's sequences.
//
// Threads. Every operation runs on the main thread, with these exceptions: an ExportSession's
// transport and render (play, stop, rewind, renderToFile, and generateAudioOutput, which holds a
// session of its own) run on the thread that renders the export; the readings (duration,
// currentTime, isPlaying, playerStatus, the amplitudes, isTransportHeld) may be taken from any
// thread. While a session holds the transport, the transport operations below (play, pause, stop,
// rewind, updateCurrentTime), activatePlayer and the route change's and interruption's handling are
// refused: they do nothing but write one log line.
class OVAudioEngine {
public:
    using Handler = std::function<void()>;

    OVAudioEngine();
    virtual ~OVAudioEngine();
    OVAudioEngine(const OVAudioEngine&) = delete;
    OVAudioEngine& operator=(const OVAudioEngine&) = delete;

    // Whether the graph is built (from construct() to destruct()).
    bool isLoaded() const { return loaded_; }
    // The file the player has loaded, if any.
    std::optional<Foundation::URL> loadedFile() const;
    double duration() const;
    double currentTime() const;
    // The player's position from the moment it is started (before it has rendered anything), else
    // the position the next play starts from.
    double playheadTime() const;
    double activeSampleRate() const;
    double leftAmplitude() const;
    double rightAmplitude() const;
    AudioGraph::PlayerStatus playerStatus() const;
    // Whether the player plays: also when it has just been started and has rendered nothing yet.
    bool isPlaying() const;
    bool isBluetoothConnected() const;
    bool isHeadphonesOrBluetoothConnected() const;

    // The pre-gain fader's left and right gains, and setting them: nothing, and false, before the
    // graph is first built.
    std::optional<std::pair<float, float>> preGain() const;
    bool setPreGain(float left, float right);
    // Sets the output gain fader's gains; false, doing nothing, before the graph is first built.
    bool setOutputGain(float left, float right);
    // The output mixer's volume.
    void setOutputVolume(float volume);
    // What runs on the main queue when the player reaches the end of its file, in place of the
    // engine's own handling.
    void setPlaybackCompletionHandler(Handler handler);

    void subscribeTo(OVAudioEngineEvent event, const std::string& name, Handler handler);
    void unsubscribe(const std::string& name);
    // Posts one main-queue task that calls the handlers stored under the event when it runs.
    void notifySubscribers(OVAudioEngineEvent event);

    // Renders the loaded file for its duration plus `extraDuration` into the temporary folder under
    // `name`; the file reopened for reading, or nothing on any failure.
    virtual std::unique_ptr<AVFoundation::AVAudioFile>
    generateAudioOutput(const OVExportConfiguration& configuration, const std::string& name,
                        double extraDuration);
    // Seconds the effects ring for after the music stops, which an export renders too; the base
    // has no effects.
    virtual double effectTailTime() const { return 0; }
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
    // The transport; each refused while an export session holds it.
    void rewind();
    void stop();
    void pause();
    void updateCurrentTime(double newValue);
    void play();
    // Whether an export session holds the transport.
    bool isTransportHeld() const { return transportHeld_; }

protected:
    // Nodes and state. The node fields stay set once the graph is built.
    std::shared_ptr<AudioGraph::Fader> preGainBooster;
    std::shared_ptr<AudioGraph::Mixer> outputMixer;
    std::shared_ptr<AudioGraph::Fader> booster;
    std::shared_ptr<AudioGraph::AmplitudeTap> audioTracker;
    std::shared_ptr<AudioGraph::AudioPlayer> player;
    std::atomic<bool> loaded_{false};
    std::atomic<double> playbackTime{0};
    std::shared_ptr<AudioGraph::AudioEngine> engine;

    // What the transport operations do when they are not refused, and what a session drives.
    virtual void rewindPlayer();
    virtual void stopPlayer();
    virtual void pausePlayer();
    virtual void movePlayhead(double newValue);
    virtual void playPlayer();

private:
    friend class ExportSession;
    // Whether the operation `name` is refused because a session holds the transport; logs it then.
    bool refusedWhileExporting(const char* name) const;

    std::atomic<bool> transportHeld_{false};
    // Touched on the main thread only.
    std::map<OVAudioEngineEvent, std::map<std::string, Handler>> eventSubscriptions;
    std::vector<AVFoundation::AVAudioSession::ObserverToken> sessionObservers_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

} // namespace OVBasePackage
