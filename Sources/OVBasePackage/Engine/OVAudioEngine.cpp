/*
 * Builds the playback graph in construct(), keeps the transport position and answers the audio
 * session's notifications. A public transport call first asks refusedWhileExporting() and then
 * runs its virtual player step, which an export session calls directly. playbackTime holds where
 * the next play starts; during playback the position is read from the player instead. A file can
 * be loaded only after construct() has made the player, so the order is construct(),
 * activatePlayer(), play(). Callbacks that may arrive late hold a copy of alive_ and return at
 * once when the engine is gone.
 */
#include "OVBasePackage/Engine/OVAudioEngine.h"

#include "AVFoundation/AVAudioPlayer.h"
#include "AudioGraph/AudioSettings.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"

#include <algorithm>
#include <cctype>

using namespace AudioGraph;
using AVFoundation::AVAudioSession;
using AVFoundation::AVAudioSessionNotification;
using Foundation::NSLog;
using Foundation::stringWithFormat;

namespace OVBasePackage {

OVAudioEngine::OVAudioEngine()
    : outputMixer(std::make_shared<Mixer>()), engine(std::make_shared<AudioGraph::AudioEngine>()) {
    // During base construction the call reaches this class's version, even for a derived object.
    // The observers it registers call the virtual handlers later, so overrides of those do run.
    setupNotifications();
}

OVAudioEngine::~OVAudioEngine() {
    *alive_ = false;
    // The shared session outlives the engine, so its observers are taken off here; the flag
    // cleared above covers callbacks already on their way.
    for (auto token : sessionObservers_)
        AVAudioSession::sharedInstance().removeObserver(token);
}

double OVAudioEngine::duration() const {
    return player ? player->duration() : 0;
}

double OVAudioEngine::currentTime() const {
    // Between the start and the playing status this still gives the stored start position, whereas
    // playheadTime() already asks the player.
    if (player && player->status() == PlayerStatus::playing)
        return player->currentTime();
    return playbackTime;
}

double OVAudioEngine::playheadTime() const {
    return isPlaying() ? player->currentTime() : playbackTime.load();
}

std::optional<Foundation::URL> OVAudioEngine::loadedFile() const {
    if (player && player->isLoaded())
        return player->url();
    return std::nullopt;
}

std::optional<std::pair<float, float>> OVAudioEngine::preGain() const {
    if (!preGainBooster)
        return std::nullopt;
    return std::pair{preGainBooster->leftGain(), preGainBooster->rightGain()};
}

bool OVAudioEngine::setPreGain(float left, float right) {
    if (!preGainBooster)
        return false;
    preGainBooster->setLeftGain(left);
    preGainBooster->setRightGain(right);
    return true;
}

bool OVAudioEngine::setOutputGain(float left, float right) {
    if (!booster)
        return false;
    booster->setLeftGain(left);
    booster->setRightGain(right);
    return true;
}

void OVAudioEngine::setOutputVolume(float volume) {
    outputMixer->setVolume(volume);
}

// Replaces the handler set by construct(), so the position is no longer put back to 0 and
// playbackCompleted is no longer sent at the end of the file. It lasts until the next construct(),
// which makes a new player; without a player the handler is dropped.
void OVAudioEngine::setPlaybackCompletionHandler(Handler handler) {
    if (player)
        player->setCompletionHandler(std::move(handler));
}

double OVAudioEngine::activeSampleRate() const {
    return AudioSettings::sampleRate();
}
double OVAudioEngine::leftAmplitude() const {
    return audioTracker ? double(audioTracker->leftAmplitude()) : 0;
}
double OVAudioEngine::rightAmplitude() const {
    return audioTracker ? double(audioTracker->rightAmplitude()) : 0;
}
PlayerStatus OVAudioEngine::playerStatus() const {
    return player ? player->status() : PlayerStatus::stopped;
}

bool OVAudioEngine::isPlaying() const {
    return player && player->isStarted();
}

bool OVAudioEngine::isBluetoothConnected() const {
    const auto outputs = AVAudioSession::sharedInstance().currentRoute().outputs;
    return std::any_of(outputs.begin(), outputs.end(), [](const auto& port) {
        return port.portType == AVFoundation::AVAudioSessionPortBluetoothA2DP ||
               port.portType == AVFoundation::AVAudioSessionPortBluetoothHFP;
    });
}

bool OVAudioEngine::isHeadphonesOrBluetoothConnected() const {
    for (const auto& port : AVAudioSession::sharedInstance().currentRoute().outputs) {
        std::string name = port.portName;
        // Lower case lets "AirPods" match "airpod". The unsigned char parameter matters for names
        // with non-ASCII bytes, since std::tolower is undefined for negative values other than
        // EOF.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (port.portType == AVFoundation::AVAudioSessionPortHeadphones ||
            name.find("airpod") != std::string::npos || name.find("head") != std::string::npos ||
            name.find("ear") != std::string::npos)
            return true;
    }
    return isBluetoothConnected();
}

void OVAudioEngine::subscribeTo(OVAudioEngineEvent event, const std::string& name, Handler handler) {
    if (name.empty())
        return;
    // A second subscription under the same event and name replaces the first.
    eventSubscriptions[event][name] = std::move(handler);
}

void OVAudioEngine::unsubscribe(const std::string& name) {
    // One name may be stored under several events, so it is erased from each.
    for (OVAudioEngineEvent event : allOVAudioEngineEvents) {
        auto found = eventSubscriptions.find(event);
        if (found != eventSubscriptions.end())
            found->second.erase(name);
    }
}

void OVAudioEngine::notifySubscribers(OVAudioEngineEvent event) {
    auto alive = alive_;
    Foundation::DispatchQueue::main().async([this, alive, event] {
        if (!*alive)
            return;
        // A snapshot: handlers may subscribe or unsubscribe while they run.
        auto found = eventSubscriptions.find(event);
        if (found == eventSubscriptions.end())
            return;
        const auto handlers = found->second;
        // A handler that an earlier one unsubscribes in this round is still called, because the
        // loop walks the copy. The order is that of the names, not of subscription.
        for (const auto& [name, handler] : handlers)
            if (handler)
                handler();
    });
}

void OVAudioEngine::setupNotifications() {
    // The session delivers its notifications on the main queue, where the engine is destroyed too.
    auto& session = AVAudioSession::sharedInstance();
    // The closures take their own share of the flag: reading it through `this` after the engine is
    // destroyed would touch freed memory.
    auto alive = alive_;
    sessionObservers_.push_back(session.addObserver(AVFoundation::AVAudioSessionInterruptionNotification,
                                                    [this, alive](const AVAudioSessionNotification& n) {
                                                        if (*alive)
                                                            handleInterruption(n);
                                                    }));
    sessionObservers_.push_back(session.addObserver(AVFoundation::AVAudioSessionRouteChangeNotification,
                                                    [this, alive](const AVAudioSessionNotification& n) {
                                                        if (*alive)
                                                            handleRouteChange(n);
                                                    }));
}

void OVAudioEngine::setupAudioSession() {
    using namespace AVFoundation;
    AudioSettings::setSession(AVAudioSessionCategory::playback,
                              AVAudioSessionCategoryOptionMixWithOthers |
                                  AVAudioSessionCategoryOptionAllowBluetooth |
                                  AVAudioSessionCategoryOptionAllowBluetoothA2DP);
    // A failed activation is only logged, so construct() and reactivateEngine() go on to start the
    // engine regardless.
    if (!AVAudioSession::sharedInstance().setActive(true,
                                                    AVAudioSessionSetActiveOptionNotifyOthersOnDeactivation))
        NSLog("setting category or active state failed");
    NSLog("Sesions set to include bluetooth");
}

void OVAudioEngine::construct() {
    // The exchange makes a repeated call do nothing until destruct() sets the flag back.
    if (loaded_.exchange(true))
        return;
    NSLog("Constructing Player");
    setupAudioSession();
    player = std::make_shared<AudioPlayer>();
    // The player delivers its completion on the main queue, where the engine is destroyed too.
    auto alive = alive_;
    player->setCompletionHandler([this, alive] {
        if (!*alive)
            return;
        playbackTime = 0;
        notifySubscribers(OVAudioEngineEvent::playbackCompleted);
    });
    NSLog(stringWithFormat("Original sample rate: %f", player ? player->fileFormat().sampleRate : 0.0));
    NSLog(stringWithFormat("Original Audio duration: %f", duration()));
    // The signal runs from the player through the pre-gain fader and the output fader into the
    // mixer. Both faders start at 1.0, which leaves the level unchanged.
    preGainBooster = std::make_shared<Fader>(player, 1.0f);
    booster = std::make_shared<Fader>(preGainBooster, 1.0f);
    outputMixer->addInput(booster);
    engine->setOutput(outputMixer);
    // The tap sits on the output fader, ahead of the mixer, so the amplitudes follow both faders
    // but not setOutputVolume(). Its callback is empty because the levels are read from the tap on
    // request.
    audioTracker = std::make_shared<AmplitudeTap>(
        booster, 1024, StereoMode::center, AnalysisMode::rms,
        &Foundation::DispatchQueue::global(Foundation::QualityOfService::userInteractive), [](float) {});
    audioTracker->start();
    try {
        // A start that throws leaves the graph built and loaded_ true; reactivateEngine() tries
        // again after a route change or an interruption.
        engine->start();
    } catch (const AudioGraphError&) {
    }
}

void OVAudioEngine::destruct() {
    if (!loaded_.exchange(false))
        return;
    NSLog("Destructing existing setup");
    if (player)
        player->stop();
    if (audioTracker)
        audioTracker->stop();
    // The mixer is kept for the next construct(), which adds a new fader to it; the old chain
    // would otherwise stay connected beside the new one.
    outputMixer->removeInput(booster);
    engine->stop();
    engine->reset();
    // The next construct() gives this fresh engine its output. The player and fader fields keep
    // their old objects until then, so the readings still have something to ask.
    engine = std::make_shared<AudioGraph::AudioEngine>();
    playbackTime = 0;
}

bool OVAudioEngine::activatePlayer(const Foundation::URL& audioURL) {
    if (refusedWhileExporting("a new file"))
        return false;
    // The file's sample rate is adopted before the player loads it: with the setting at 44100, a
    // 48000 Hz file changes it to 48000. A file the probe cannot open leaves the setting as it is.
    if (auto probe = AVFoundation::AVAudioPlayer::contentsOf(audioURL)) {
        const double rate = probe->sampleRate();
        NSLog(stringWithFormat("Sample Rate Found: %f", rate));
        if (rate != AudioSettings::sampleRate()) {
            NSLog(stringWithFormat("Updating sample rate to new value: %f", rate));
            AudioSettings::setSampleRate(rate);
        }
    }
    playbackTime = 0;
    stop();
    NSLog("Loading new player now");
    if (player) {
        AVFoundation::AVError error;
        // By now the old playback is stopped and the position is 0, so a failed load does not
        // bring it back.
        if (!player->load(audioURL, &error)) {
            NSLog("Failed to load player: " + error.message);
            return false;
        }
    }
    NSLog(stringWithFormat("Player loaded %f", duration()));
    return true;
}

namespace {

// An unsigned integer under `key`; nothing without user information or with another type there.
std::optional<uint64_t> unsignedValue(const AVAudioSessionNotification& notification, const char* key) {
    if (!notification.userInfo)
        return std::nullopt;
    auto found = notification.userInfo->find(key);
    if (found == notification.userInfo->end())
        return std::nullopt;
    // any_cast matches the exact type only: a number stored as int or uint32_t gives nothing.
    if (const auto* value = std::any_cast<uint64_t>(&found->second))
        return *value;
    return std::nullopt;
}

} // namespace

void OVAudioEngine::handleRouteChange(const AVAudioSessionNotification& notification) {
    const auto value = unsignedValue(notification, AVFoundation::AVAudioSessionRouteChangeReasonKey);
    // The value is tested first, so a notification without a usable reason leaves no refusal in
    // the log.
    if (!value || refusedWhileExporting("a route change"))
        return;
    const uint64_t reason = *value;
    // Reasons 0, 1 and 2 restart the engine; 3 and above are logged with "false" and go no
    // further.
    const bool acts = reason < 3;
    NSLog(stringWithFormat("Audio route changed: %llu %s %s", static_cast<unsigned long long>(reason),
                           acts ? "true" : "false", loaded_ ? "true" : "false"));
    if (!acts || !loaded_)
        return;
    // Stopping sets the position to 0, and playback is not resumed here. Subscribers hear of the
    // change in a later main-queue task, after the restart has been tried.
    stop();
    reactivateEngine();
    NSLog("Notify subscribers and restart engine");
    notifySubscribers(OVAudioEngineEvent::routeChanged);
}

void OVAudioEngine::handleInterruption(const AVAudioSessionNotification& notification) {
    const auto value = unsignedValue(notification, AVFoundation::AVAudioSessionInterruptionTypeKey);
    if (!value || refusedWhileExporting("an interruption"))
        return;
    const uint64_t type = *value;
    if (type == 0) {
        auto alive = alive_;
        // The restart runs in a later main-queue task, by which time the engine may be gone, hence
        // the check. It starts the engine but not the player.
        Foundation::DispatchQueue::main().async([this, alive] {
            if (*alive)
                reactivateEngine();
        });
    } else if (type == 1) {
        NSLog("Handling interrupt began");
        // A player that is already stopped is left alone, which keeps a paused position; a running
        // one loses its position to 0.
        if (player && player->status() != PlayerStatus::stopped)
            stop();
        notifySubscribers(OVAudioEngineEvent::playbackInterrupted);
    }
}

void OVAudioEngine::updateGain(double gain) {
    NSLog(stringWithFormat("OVAudioEngine - update gain: %f", gain));
    if (booster)
        booster->setGain(float(gain));
}

void OVAudioEngine::renderToFile(AVFoundation::AVAudioFile& file, uint32_t maximumFrameCount, double duration,
                                 const std::function<void()>& prerender,
                                 const std::function<void(double)>& progress) {
    engine->renderToFile(file, maximumFrameCount, duration, prerender, progress);
}

void OVAudioEngine::reactivateEngine() {
    NSLog("Reactivating engine");
    // The session is made active before the engine starts. A start error is swallowed, so the
    // callers carry on either way.
    setupAudioSession();
    try {
        engine->start();
    } catch (const AudioGraphError&) {
    }
}

bool OVAudioEngine::refusedWhileExporting(const char* name) const {
    if (!transportHeld_)
        return false;
    NSLog(std::string("Refused while an export renders: ") + name);
    return true;
}

// The public operations are not virtual: a derived class overrides playPlayer() and its siblings,
// and the refusal stays in front of them.
void OVAudioEngine::play() {
    if (!refusedWhileExporting("play"))
        playPlayer();
}

void OVAudioEngine::pause() {
    if (!refusedWhileExporting("pause"))
        pausePlayer();
}

void OVAudioEngine::stop() {
    if (!refusedWhileExporting("stop"))
        stopPlayer();
}

void OVAudioEngine::rewind() {
    if (!refusedWhileExporting("rewind"))
        rewindPlayer();
}

void OVAudioEngine::updateCurrentTime(double newValue) {
    if (!refusedWhileExporting("a new position"))
        movePlayhead(newValue);
}

void OVAudioEngine::playPlayer() {
    if (!player)
        return;
    // Playing from the very end would give no sound, so that position wraps: in a 180 s file, 180
    // starts at 0 while 179 plays the last second.
    if (playbackTime == player->duration())
        playbackTime = 0;
    player->play(playbackTime);
}

void OVAudioEngine::pausePlayer() {
    // Taken before the player is stopped, so that a pause at 12.5 s makes the next play() start at
    // 12.5.
    playbackTime = player ? player->currentTime() : 0.0;
    if (player)
        player->stop();
}

void OVAudioEngine::stopPlayer() {
    playbackTime = 0;
    if (player)
        player->stop();
}

void OVAudioEngine::rewindPlayer() {
    playbackTime = 0;
    if (!player)
        return;
    player->stop();
    // Besides the stored position, the player's own edit start is cleared, which stopPlayer()
    // leaves alone.
    player->setEditStartTime(0);
}

void OVAudioEngine::movePlayhead(double newValue) {
    NSLog(stringWithFormat("playback time updated: %f", newValue));
    // Only the stored value changes, with no range check: a running player is not moved, and a
    // later pause overwrites the value with the player's position.
    playbackTime = newValue;
}

} // namespace OVBasePackage
