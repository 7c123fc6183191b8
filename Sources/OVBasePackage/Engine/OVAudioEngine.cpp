#include "OVBasePackage/Engine/OVAudioEngine.h"

#include "AudioGraph/AudioSettings.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"

#include <algorithm>
#include <cctype>

using namespace AudioGraph;
using Foundation::NSLog;
using Foundation::stringWithFormat;

OVAudioEngine::OVAudioEngine()
    : outputMixer(std::make_shared<Mixer>()), engine(std::make_shared<AudioGraph::AudioEngine>()) {
    setupNotifications();
}

OVAudioEngine::~OVAudioEngine() {
    *alive_ = false;
    if (sessionObservers_ >= 0) OVAudioSessionLink::shared()->removeObservers(sessionObservers_);
}

double OVAudioEngine::duration() const { return player ? player->duration() : 0; }

double OVAudioEngine::currentTime() const {
    if (player && player->status() == PlayerStatus::playing) return player->currentTime();
    return playbackTime;
}

double OVAudioEngine::activeSampleRate() const { return AudioSettings::sampleRate(); }
double OVAudioEngine::leftAmplitude() const { return audioTracker ? double(audioTracker->leftAmplitude()) : 0; }
double OVAudioEngine::rightAmplitude() const { return audioTracker ? double(audioTracker->rightAmplitude()) : 0; }
PlayerStatus OVAudioEngine::playerStatus() const { return player ? player->status() : PlayerStatus::stopped; }

bool OVAudioEngine::isBluetoothConnected() const {
    const auto outputs = OVAudioSessionLink::shared()->currentOutputs();
    return std::any_of(outputs.begin(), outputs.end(), [](const auto& port) {
        return port.portType == OVPortBluetoothA2DP || port.portType == OVPortBluetoothHFP;
    });
}

bool OVAudioEngine::isHeadphonesOrBluetoothConnected() const {
    for (const auto& port : OVAudioSessionLink::shared()->currentOutputs()) {
        std::string name = port.portName;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (port.portType == OVPortHeadphones || name.find("airpod") != std::string::npos ||
            name.find("head") != std::string::npos || name.find("ear") != std::string::npos)
            return true;
    }
    return isBluetoothConnected();
}

void OVAudioEngine::subscribeTo(OVAudioEngineEvent event, const std::string& name, Handler handler) {
    if (name.empty()) return;
    eventSubscriptions[event][name] = std::move(handler);
}

void OVAudioEngine::unsubscribe(const std::string& name) {
    for (OVAudioEngineEvent event : allOVAudioEngineEvents) {
        auto found = eventSubscriptions.find(event);
        if (found != eventSubscriptions.end()) found->second.erase(name);
    }
}

void OVAudioEngine::notifySubscribers(OVAudioEngineEvent event) {
    auto alive = alive_;
    Foundation::DispatchQueue::main().async([this, alive, event] {
        if (!*alive) return;
        // A snapshot: handlers may subscribe or unsubscribe while they run.
        auto found = eventSubscriptions.find(event);
        if (found == eventSubscriptions.end()) return;
        const auto handlers = found->second;
        for (const auto& [name, handler] : handlers)
            if (handler) handler();
    });
}

void OVAudioEngine::setupNotifications() {
    auto alive = alive_;
    auto onMain = [this, alive](void (OVAudioEngine::*handler)(const OVSessionNotification&)) {
        return [this, alive, handler](const OVSessionNotification& notification) {
            Foundation::DispatchQueue::main().async([this, alive, handler, notification] {
                if (*alive) (this->*handler)(notification);
            });
        };
    };
    sessionObservers_ = OVAudioSessionLink::shared()->addObservers(onMain(&OVAudioEngine::handleInterruption),
                                                                   onMain(&OVAudioEngine::handleRouteChange));
}

void OVAudioEngine::setupAudioSession() {
    std::string error;
    AudioSettings::setSession(SessionCategory::playback, mixWithOthers | allowBluetooth | allowBluetoothA2DP, error);
    if (!OVAudioSessionLink::shared()->setActive(true, true, error)) NSLog("setting category or active state failed");
    NSLog("Sesions set to include bluetooth");
}

void OVAudioEngine::construct() {
    if (isLoaded.exchange(true)) return;
    NSLog("Constructing Player");
    setupAudioSession();
    player = std::make_shared<AudioPlayer>();
    // The player delivers its completion on the main queue, where the engine is destroyed too.
    auto alive = alive_;
    player->setCompletionHandler([this, alive] {
        if (!*alive) return;
        playbackTime = 0;
        notifySubscribers(OVAudioEngineEvent::playbackCompleted);
    });
    NSLog(stringWithFormat("Original sample rate: %f", player ? player->fileFormat().sampleRate : 0.0));
    NSLog(stringWithFormat("Original Audio duration: %f", duration()));
    preGainBooster = std::make_shared<Fader>(player, 1.0f);
    booster = std::make_shared<Fader>(preGainBooster, 1.0f);
    outputMixer->addInput(booster);
    engine->setOutput(outputMixer);
    audioTracker = std::make_shared<AmplitudeTap>(booster, 1024, StereoMode::center, AnalysisMode::rms,
                                                  &Foundation::DispatchQueue::global(Foundation::QualityOfService::userInteractive),
                                                  [](float) {});
    audioTracker->start();
    try {
        engine->start();
    } catch (const AudioGraphError&) {
    }
}

void OVAudioEngine::destruct() {
    if (!isLoaded.exchange(false)) return;
    NSLog("Destructing existing setup");
    if (player) player->stop();
    if (audioTracker) audioTracker->stop();
    outputMixer->removeInput(booster);
    engine->stop();
    engine->reset();
    engine = std::make_shared<AudioGraph::AudioEngine>();
    playbackTime = 0;
}

bool OVAudioEngine::activatePlayer(const Foundation::URL& audioURL) {
    if (auto probe = AVFoundation::AVAudioFile::forReading(audioURL)) {
        const double rate = probe->fileFormat().sampleRate;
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
        if (!player->load(audioURL, &error)) {
            NSLog("Failed to load player: " + error.message);
            return false;
        }
    }
    NSLog(stringWithFormat("Player loaded %f", duration()));
    return true;
}

void OVAudioEngine::handleRouteChange(const OVSessionNotification& notification) {
    if (!notification.userInfo) return;
    auto found = notification.userInfo->find(OVRouteChangeReasonKey);
    if (found == notification.userInfo->end() || !std::holds_alternative<uint64_t>(found->second)) return;
    const uint64_t reason = std::get<uint64_t>(found->second);
    const bool acts = reason < 3;
    NSLog(stringWithFormat("Audio route changed: %llu %s %s", static_cast<unsigned long long>(reason),
                           acts ? "true" : "false", isLoaded ? "true" : "false"));
    if (!acts || !isLoaded) return;
    stop();
    reactivateEngine();
    NSLog("Notify subscribers and restart engine");
    notifySubscribers(OVAudioEngineEvent::routeChanged);
}

void OVAudioEngine::handleInterruption(const OVSessionNotification& notification) {
    if (!notification.userInfo) return;
    auto found = notification.userInfo->find(OVInterruptionTypeKey);
    if (found == notification.userInfo->end() || !std::holds_alternative<uint64_t>(found->second)) return;
    const uint64_t type = std::get<uint64_t>(found->second);
    if (type == 0) {
        auto alive = alive_;
        Foundation::DispatchQueue::main().async([this, alive] {
            if (*alive) reactivateEngine();
        });
    } else if (type == 1) {
        NSLog("Handling interrupt began");
        if (player && player->status() != PlayerStatus::stopped) stop();
        notifySubscribers(OVAudioEngineEvent::playbackInterrupted);
    }
}

void OVAudioEngine::updateGain(double gain) {
    NSLog(stringWithFormat("OVAudioEngine - update gain: %f", gain));
    if (booster) booster->setGain(float(gain));
}

void OVAudioEngine::renderToFile(AVFoundation::AVAudioFile& file, uint32_t maximumFrameCount, double duration,
                                 const std::function<void()>& prerender, const std::function<void(double)>& progress) {
    engine->renderToFile(file, maximumFrameCount, duration, prerender, progress);
}

void OVAudioEngine::reactivateEngine() {
    NSLog("Reactivating engine");
    setupAudioSession();
    try {
        engine->start();
    } catch (const AudioGraphError&) {
    }
}

void OVAudioEngine::play() {
    if (!player) return;
    if (playbackTime == player->duration()) playbackTime = 0;
    player->play(playbackTime);
}

void OVAudioEngine::pause() {
    playbackTime = player ? player->currentTime() : 0.0;
    if (player) player->stop();
}

void OVAudioEngine::stop() {
    playbackTime = 0;
    if (player) player->stop();
}

void OVAudioEngine::rewind() {
    playbackTime = 0;
    if (!player) return;
    player->stop();
    player->setEditStartTime(0);
}

void OVAudioEngine::updateCurrentTime(double newValue) {
    NSLog(stringWithFormat("playback time updated: %f", newValue));
    playbackTime = newValue;
}
