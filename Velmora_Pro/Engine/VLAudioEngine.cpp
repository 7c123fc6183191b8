/*
 * Builds the mastering graph once and then changes its nodes as presets and effects are chosen. An
 * effect change follows one path: under the chain mutex it records the mode and values and sets
 * the nodes, then, with the mutex released, it stores new values and notifies subscribers.
 * Equaliser presets can go through a serial queue, where a generation number drops the outdated
 * ones. Before construct() the nodes are null, so changes are only recorded, and the build takes
 * its starting values from that record.
 */
#include "Velmora_Pro/Engine/VLAudioEngine.h"

#include "AudioGraph/AudioSettings.h"
#include "Foundation/Log.h"
#include "MasteringModel/Presets/Intensity.h"

#include <algorithm>
#include <cmath>

using namespace AudioGraph;
using namespace OVBasePackage;
using Foundation::NSLog;
using Foundation::stringWithFormat;

namespace VelmoraPro {

namespace {

float linearGain(double decibels) {
    // Amplitude ratio, hence the 20: 0 dB gives 1, −20 dB gives 0.1 and 6 dB about 2.
    return float(std::pow(10.0, decibels / 20.0));
}

// The gain in dB a band contributes at the intensity; outside 1 to 3 the band's plain gain.
double gainAt(const MasteringModel::MicProperties& band, MasteringModel::BandSlot slot, int intensity) {
    if (intensity < 1 || intensity > 3)
        return band.gain;
    return MasteringModel::bandGainAtIntensity(band, slot, intensity);
}

// The custom reverb's delays as the user set them, which may be in either order; the reverb is
// given the shorter as its minimum.
void setDelayTimes(Reverb2& reverb, double first, double second) {
    // With 0.05 and 0.008 the minimum becomes 0.008 and the maximum 0.05, whichever came first.
    reverb.setMinDelayTime(float(std::min(first, second)));
    reverb.setMaxDelayTime(float(std::max(first, second)));
}

const char* describe(int intensity) {
    // Text for the log only; 2 and values outside 1 to 3 both read "1.0". The gains themselves
    // come from gainAt().
    return intensity == 1 ? "0.5" : intensity == 3 ? "2.0" : "1.0";
}

} // namespace

VLAudioEngine::VLAudioEngine()
    : settings_(EffectSettings::stored()),
      activationQueue_(std::make_unique<Foundation::DispatchQueue>("velmora.engine.activation")) {}

VLAudioEngine::~VLAudioEngine() {
    *alive_ = false;
    // Queued activations hold a plain pointer to this engine, so they must be finished before its
    // members are destroyed.
    waitForFilterActivations();
}

EffectSettings VLAudioEngine::effectSettings() const {
    // The copy is made under the lock, so a caller gets modes and values that belong together,
    // even while another thread changes them.
    std::lock_guard lock(chainMutex_);
    return settings_;
}

void VLAudioEngine::setEffectSettings(const EffectSettings& settings) {
    std::lock_guard lock(chainMutex_);
    settings_ = settings;
}

void VLAudioEngine::startGraphEngine() {
    try {
        engine->start();
    } catch (const AudioGraphError&) {
    }
}

void VLAudioEngine::setupAudioSession() {
    using namespace AVFoundation;
    AudioSettings::setSession(
        AVAudioSessionCategory::playback,
        AVAudioSessionCategoryOptionMixWithOthers | AVAudioSessionCategoryOptionAllowBluetooth |
            AVAudioSessionCategoryOptionAllowBluetoothA2DP | AVAudioSessionCategoryOptionAllowAirPlay);
    // Failure is logged and nothing more: the rest of the set-up still runs.
    if (!AVAudioSession::sharedInstance().setActive(true,
                                                    AVAudioSessionSetActiveOptionNotifyOthersOnDeactivation))
        NSLog("setting category or active state failed");
    NSLog("Sesions set to include bluetooth");
}

void VLAudioEngine::buildChain(const EffectSettings& settings) {
    Nodes& n = nodes_;
    // Each node is built on the one before it, so the order of these lines is the order of the
    // sound. Moving a line means changing the input of its neighbour too. The equaliser nodes are
    // bypassed at once and wait for activateFilter() to give them values.
    preGainBooster = std::make_shared<Fader>(player, 1.0f);
    n.highPassFilter = std::make_shared<HighPassFilter>(preGainBooster);
    n.highPassFilter->bypass();
    n.lowShelfFilter = std::make_shared<LowShelfEqualizer>(n.highPassFilter);
    n.lowShelfFilter->bypass();
    n.peakingFilter1 = std::make_shared<PeakingEqualizer>(n.lowShelfFilter);
    n.peakingFilter1->bypass();
    n.peakingFilter2 = std::make_shared<PeakingEqualizer>(n.peakingFilter1);
    n.peakingFilter2->bypass();
    n.peakingFilter3 = std::make_shared<PeakingEqualizer>(n.peakingFilter2);
    n.peakingFilter3->bypass();
    n.peakingFilter4 = std::make_shared<PeakingEqualizer>(n.peakingFilter3);
    n.peakingFilter4->bypass();
    n.highShelfFilter = std::make_shared<HighShelfEqualizer>(n.peakingFilter4);
    n.highShelfFilter->bypass();
    n.lowPassFilter = std::make_shared<LowPassFilter>(n.highShelfFilter);
    n.lowPassFilter->bypass();

    const CustomReverbSettings& custom = settings.customReverb;
    n.reverb = std::make_shared<Reverb2>(n.lowPassFilter, 0.5f, 0.0f, 0.008f, 0.05f, 1.0f, 0.5f, 1.0f);
    n.reverb->setDryWetMix(float(settings.presetReverb.dryWetMix));
    n.reverb->stop();
    n.reverb->setDecayTimeAt0Hz(float(custom.decayAt0Hz));
    n.reverb->setDecayTimeAtNyquist(float(custom.decayAtNyquist));
    // The stored delays may be in either order, so they go through the same sorting as in
    // activateCustomReverb().
    setDelayTimes(*n.reverb, custom.minDelay, custom.maxDelay);
    n.reverb->setRandomizeReflections(float(custom.randomizeReflections));

    n.reverbSimple = std::make_shared<AVAudioUnitReverb>(n.reverb->avAudioNode());
    n.reverbSimple->setWetDryMix(0.5f);
    n.reverbSimple->setWetDryMix(float(settings.presetReverb.dryWetMix));
    n.reverbSimple->stop();

    n.reverbCostello = std::make_shared<FeedbackDelayNetworkReverb>(n.reverbSimple);
    n.reverbCostello->setFeedback(float(custom.dryWetMix));
    n.reverbCostello->bypass();

    n.delay = std::make_shared<Delay>(n.reverbCostello);
    // The setting is a share of 0 to 1 and the node is given a percentage: 0.25 becomes 25.
    // startDelay() scales it the same way, and the two must stay in step.
    n.delay->setDryWetMix(float(settings.delay.dryWetMix * 100));
    n.delay->setFeedback(float(settings.delay.feedback));
    n.delay->setLowPassCutoff(float(settings.delay.lowPassCutOff));
    n.delay->setTime(float(settings.delay.time));
    n.delay->bypass();

    // The output gain goes up to five times; the limiter follows it so that no gain can clip.
    booster = std::make_shared<Fader>(n.delay, 1.0f);
    n.limiter = std::make_shared<PeakLimiter>(booster);
    n.limiter->setPreGain(-0.3f);
}

void VLAudioEngine::construct() {
    // exchange() returns the old value, so the first call alone goes on and later or simultaneous
    // ones return at once. The flag is set before the graph exists, so it tells that building has
    // begun, not that it has ended.
    if (loaded_.exchange(true))
        return;
    NSLog("Constructing Player");
    setupAudioSession();

    player = std::make_shared<AudioPlayer>();
    // The player reports on the main queue, where the engine is destroyed too.
    player->setCompletionHandler([this, alive = alive_] {
        if (!*alive)
            return;
        playbackTime = 0;
        notifySubscribers(OVAudioEngineEvent::playbackCompleted);
    });
    NSLog(stringWithFormat("Original sample rate: %f", AudioSettings::sampleRate()));
    NSLog(stringWithFormat("Original Audio duration: %f", duration()));

    {
        // An activation that runs meanwhile finds either no nodes or every one of them.
        const EffectSettings settings = effectSettings();
        std::lock_guard lock(chainMutex_);
        buildChain(settings);
    }

    outputMixer->addInput(nodes_.limiter);
    engine->setOutput(outputMixer);

    // The meters show what is heard.
    audioTracker = std::make_shared<AmplitudeTap>(
        nodes_.limiter, 1024, StereoMode::center, AnalysisMode::rms,
        &Foundation::DispatchQueue::global(Foundation::QualityOfService::userInteractive), [](float) {});
    audioTracker->start();

    try {
        engine->start();
        // The graph is left paused after its first start; playPlayer() and renderToFile() start it
        // again when it is needed.
        engine->pause();
    } catch (const AudioGraphError&) {
    }
}

void VLAudioEngine::activateFilter(const MasteringModel::Filter& filter, int intensity) {
    // Held to the end, so that the bands of two presets cannot mix and the delay's mode cannot
    // change between the test and the start below.
    std::lock_guard lock(chainMutex_);
    NSLog("Activating filter: " + filter.identifier);
    NSLog(stringWithFormat("With preset: %d", intensity));
    NSLog(std::string("Gain factor determined: ") + describe(intensity));

    // Cut-off only for the two filters; frequency, gain and Q for the shelves and peaking bands.
    const auto applyCutoff = [&](BiquadFilterNode* node, MasteringModel::BandSlot slot) {
        if (!node)
            return;
        const auto& band = filter.band(slot);
        // A band that is missing or disabled must be bypassed, or the previous preset's band would
        // go on sounding.
        if (!band || !band->enabled)
            return node->bypass();
        node->setCutoffFrequency(float(band->frequency));
        node->start();
    };
    const auto applyEqualizer = [&](EqualizerNode* node, MasteringModel::BandSlot slot) {
        if (!node)
            return;
        const auto& band = filter.band(slot);
        if (!band || !band->enabled)
            return node->bypass();
        node->setFrequency(float(band->frequency));
        // Band gains are in dB and the node takes a linear factor: a band that comes to −20 dB is
        // set as 0.1.
        node->setGain(linearGain(gainAt(*band, slot, intensity)));
        node->setQ(float(band->q));
        node->start();
    };
    const Nodes& n = nodes_;
    applyCutoff(n.highPassFilter.get(), MasteringModel::BandSlot::highPass);
    applyEqualizer(n.lowShelfFilter.get(), MasteringModel::BandSlot::lowShelf);
    applyEqualizer(n.peakingFilter1.get(), MasteringModel::BandSlot::peaking1);
    applyEqualizer(n.peakingFilter2.get(), MasteringModel::BandSlot::peaking2);
    applyEqualizer(n.peakingFilter3.get(), MasteringModel::BandSlot::peaking3);
    applyEqualizer(n.peakingFilter4.get(), MasteringModel::BandSlot::peaking4);
    applyEqualizer(n.highShelfFilter.get(), MasteringModel::BandSlot::highShelf);
    applyCutoff(n.lowPassFilter.get(), MasteringModel::BandSlot::lowPass);

    // The delay belongs to the user's effects, not to the preset, so it is started only if its
    // mode is on. This brings it back after bypassAll(), which leaves the mode as it was.
    if (settings_.delayMode == DelayMode::custom && n.delay)
        n.delay->start();
    if (n.limiter)
        n.limiter->start();
    if (preGainBooster)
        preGainBooster->start();
    if (booster)
        booster->start();
}

void VLAudioEngine::scheduleFilterActivation(const MasteringModel::Filter& filter, int intensity) {
    // With three calls in quick succession the numbers are 1, 2 and 3. If the first is already
    // running when the others arrive, the second finds 3 instead of its own 2 and returns, and the
    // third is applied.
    const uint64_t generation = ++activationGeneration_;
    // The preset is captured by value, so later edits to the caller's object do not reach the
    // queued work.
    activationQueue_->async([this, filter, intensity, generation] {
        if (activationGeneration_.load() != generation)
            return;
        activateFilter(filter, intensity);
    });
}

void VLAudioEngine::waitForFilterActivations() {
    // The queue is serial, so an empty block runs only after everything queued before it. Do not
    // call this while holding the chain mutex: a waiting activation needs that mutex, and neither
    // side could go on.
    activationQueue_->sync([] {});
}

void VLAudioEngine::activatePresetReverb(const ReverbSetting& setting, double dryWetMix) {
    NSLog(stringWithFormat("Activating preset reverb with drywetmix: %f", dryWetMix));
    const Nodes& n = nodes_;
    {
        std::lock_guard lock(chainMutex_);
        // The change is made in two steps. Subscribers are first told that no reverb is on, then
        // told again once the preset is set.
        settings_.reverbMode = ReverbMode::none;
        if (n.reverb)
            n.reverb->stop();
    }
    // Sent with the mutex released, as a subscriber that calls effectSettings() would otherwise
    // block on it.
    notifySubscribers(OVAudioEngineEvent::reverbDelayChanged);

    const PresetReverbSettings chosen{dryWetMix, setting.identifier};
    {
        std::lock_guard lock(chainMutex_);
        settings_.reverbMode = ReverbMode::preset;
        settings_.presetReverb = chosen;
        const ReverbType type = setting.reverbType;

        if (n.reverbSimple) {
            // From here each reverb is either switched off, if the preset needs another one, or
            // loaded and started. Going from a simple preset to a costello one stops this node
            // here and starts the other below; a node that is neither running nor wanted is left
            // alone.
            if (n.reverbSimple->isStarted() && type != ReverbType::simple) {
                n.reverbSimple->stop();
            } else if (type == ReverbType::simple) {
                if (setting.factoryPreset)
                    n.reverbSimple->loadFactoryPreset(*setting.factoryPreset);
                n.reverbSimple->setWetDryMix(float(dryWetMix));
                // A node that is already running is not started a second time; it just takes the
                // new values.
                if (!n.reverbSimple->isStarted())
                    n.reverbSimple->start();
            }
        }

        if (n.reverbCostello) {
            if (n.reverbCostello->isStarted() && type != ReverbType::costello) {
                n.reverbCostello->bypass();
            } else if (type == ReverbType::costello) {
                // The list may hold parameters of other types; those are passed over, and a value
                // that is not listed stays as the node had it.
                for (const auto& parameter : setting.reverbSettings) {
                    if (parameter->type == ReverbSettingType::cutOffFrequency)
                        n.reverbCostello->setCutoffFrequency(float(parameter->value));
                    else if (parameter->type == ReverbSettingType::feedback)
                        n.reverbCostello->setFeedback(float(parameter->value));
                }
                n.reverbCostello->setBalance(float(dryWetMix));
                if (!n.reverbCostello->isStarted())
                    n.reverbCostello->start();
            }
        }

        if (n.reverb) {
            if (type == ReverbType::reverb2 || type == ReverbType::custom) {
                // Fixed values go in first and the preset's decays then replace their own. Without
                // this, delays or decays from an earlier preset or from the custom reverb would
                // carry over into one that does not list them.
                n.reverb->setRandomizeReflections(1);
                n.reverb->setMinDelayTime(0.008f);
                n.reverb->setMaxDelayTime(0.05f);
                n.reverb->setDecayTimeAt0Hz(1.0f);
                n.reverb->setDecayTimeAtNyquist(0.5f);
                for (const auto& parameter : setting.reverbSettings) {
                    if (parameter->type == ReverbSettingType::decay0Hz)
                        n.reverb->setDecayTimeAt0Hz(float(parameter->value));
                    else if (parameter->type == ReverbSettingType::decayNyquist)
                        n.reverb->setDecayTimeAtNyquist(float(parameter->value));
                }
                n.reverb->setDryWetMix(float(dryWetMix));
            } else {
                n.reverb->stop();
            }
        }
    }

    // Written after the mutex is released, from the local copy, so another change to settings_
    // cannot alter what is stored.
    chosen.store();
    notifySubscribers(OVAudioEngineEvent::reverbDelayChanged);
}

void VLAudioEngine::stopReverbs() {
    const Nodes& n = nodes_;
    {
        std::lock_guard lock(chainMutex_);
        // Only the mode is cleared; the values of both reverb kinds stay in settings_ for the next
        // time.
        settings_.reverbMode = ReverbMode::none;
        if (n.reverbSimple)
            n.reverbSimple->stop();
        if (n.reverbCostello)
            n.reverbCostello->bypass();
        if (n.reverb)
            n.reverb->stop();
    }
    notifySubscribers(OVAudioEngineEvent::reverbDelayChanged);
}

void VLAudioEngine::activateCustomReverb(const CustomReverbSettings& settings) {
    NSLog(stringWithFormat("Activating custom reverb with drywetmix: %f", settings.dryWetMix));
    // Called before the lock is taken, as it locks the mutex itself. It silences whichever preset
    // reverb was on, and it notifies too, so subscribers see the mode go to none and then to
    // custom.
    stopReverbs();
    {
        std::lock_guard lock(chainMutex_);
        settings_.reverbMode = ReverbMode::custom;
        settings_.customReverb = settings;
        if (const auto& reverb = nodes_.reverb) {
            reverb->setDryWetMix(float(settings.dryWetMix));
            // The node gets the delays sorted, while settings_ above and the store below keep them
            // as the user gave them.
            setDelayTimes(*reverb, settings.minDelay, settings.maxDelay);
            reverb->setDecayTimeAt0Hz(float(settings.decayAt0Hz));
            reverb->setDecayTimeAtNyquist(float(settings.decayAtNyquist));
            reverb->setRandomizeReflections(float(settings.randomizeReflections));
            reverb->start();
        }
    }
    settings.store();
    notifySubscribers(OVAudioEngineEvent::reverbDelayChanged);
}

void VLAudioEngine::stopCustomReverb() {
    {
        std::lock_guard lock(chainMutex_);
        // The values are left alone here and in the stored settings, so the reverb can be turned
        // on again as it was.
        settings_.reverbMode = ReverbMode::none;
        if (nodes_.reverb)
            nodes_.reverb->stop();
    }
    notifySubscribers(OVAudioEngineEvent::reverbDelayChanged);
}

void VLAudioEngine::startDelay(const DelaySettings& settings) {
    {
        std::lock_guard lock(chainMutex_);
        // The mode is recorded even when no node exists yet. activateFilter() reads it later to
        // decide whether the delay runs.
        settings_.delayMode = DelayMode::custom;
        settings_.delay = settings;
        if (const auto& delay = nodes_.delay) {
            delay->setDryWetMix(float(settings.dryWetMix * 100));
            // The delay editor's feedback is a share of 0 to 1, which is what the node takes.
            delay->setFeedback(float(settings.feedback));
            delay->setLowPassCutoff(float(settings.lowPassCutOff));
            delay->setTime(float(settings.time));
            delay->start();
        }
    }
    NSLog("Starting delay with updated settings");
    settings.store();
    notifySubscribers(OVAudioEngineEvent::reverbDelayChanged);
}

void VLAudioEngine::stopDelay() {
    NSLog("Deactivating delay");
    {
        std::lock_guard lock(chainMutex_);
        settings_.delayMode = DelayMode::none;
        if (nodes_.delay)
            nodes_.delay->bypass();
    }
    notifySubscribers(OVAudioEngineEvent::reverbDelayChanged);
}

void VLAudioEngine::bypassAll() {
    // Whatever activation is still queued would undo the bypass: it is superseded.
    ++activationGeneration_;
    std::lock_guard lock(chainMutex_);
    const Nodes& n = nodes_;
    // The nodes have different types, so they are gathered as base pointers; before the graph is
    // built they are null and are skipped. The effect modes are not touched, which is what lets
    // restoreEffects() bring the effects back.
    for (AVAudioNode* node : std::initializer_list<AVAudioNode*>{
             preGainBooster.get(), booster.get(), n.highPassFilter.get(), n.lowShelfFilter.get(),
             n.peakingFilter1.get(), n.peakingFilter2.get(), n.peakingFilter3.get(), n.peakingFilter4.get(),
             n.highShelfFilter.get(), n.lowPassFilter.get(), n.limiter.get()})
        if (node)
            node->bypass();
    if (n.reverb)
        n.reverb->stop();
    if (n.reverbSimple)
        n.reverbSimple->stop();
    if (n.reverbCostello)
        n.reverbCostello->bypass();
    if (n.delay)
        n.delay->bypass();
}

void VLAudioEngine::restoreEffects() {
    // Works from a copy, because the calls below take the mutex themselves and change settings_ as
    // they go.
    const EffectSettings settings = effectSettings();
    if (settings.reverbMode == ReverbMode::preset) {
        for (const ReverbSetting& setting : reverbPresets()) {
            // Identifiers are compared until one matches. If none does, no reverb is started and
            // the recorded mode stays as it is.
            if (setting.identifier != settings.presetReverb.identifier)
                continue;
            activatePresetReverb(setting, settings.presetReverb.dryWetMix);
            break;
        }
    } else if (settings.reverbMode == ReverbMode::custom) {
        activateCustomReverb(settings.customReverb);
    }
    // Tested apart from the reverb, since the delay can be on together with either kind.
    if (settings.delayMode == DelayMode::custom)
        startDelay(settings.delay);
}

double VLAudioEngine::effectTailTime() const {
    std::lock_guard lock(chainMutex_);
    const Nodes& n = nodes_;
    double tail = 0;
    if (settings_.reverbMode == ReverbMode::custom && n.reverb) {
        // Tails are added, not compared: a reverb of 2 seconds followed by a delay of 1.5 gives
        // 3.5.
        tail += n.reverb->tailTime();
    } else if (settings_.reverbMode == ReverbMode::preset) {
        // A preset runs on one of the three reverbs; the two-decay one when neither other is on.
        if (n.reverbSimple && n.reverbSimple->isStarted())
            tail += n.reverbSimple->tailTime();
        else if (n.reverbCostello && n.reverbCostello->isStarted())
            tail += n.reverbCostello->tailTime();
        else if (n.reverb)
            tail += n.reverb->tailTime();
    }
    // The delay follows the reverb: its echoes repeat the reverb's tail.
    if (settings_.delayMode == DelayMode::custom && n.delay && n.delay->isStarted())
        tail += n.delay->tailTime();
    return tail;
}

void VLAudioEngine::stopPlayer() {
    // The position goes back to 0 even if no player has been built yet.
    playbackTime = 0;
    if (player)
        player->stop();
    engine->pause();
}

void VLAudioEngine::pausePlayer() {
    // The player is paused first and the graph after it; playPlayer() goes the other way round, so
    // the graph is started before the player is asked to play.
    OVAudioEngine::pausePlayer();
    engine->pause();
}

void VLAudioEngine::playPlayer() {
    startGraphEngine();
    OVAudioEngine::playPlayer();
}

void VLAudioEngine::renderToFile(AVFoundation::AVAudioFile& file, uint32_t maximumFrameCount, double duration,
                                 const std::function<void()>& prerender,
                                 const std::function<void(double)>& progress) {
    // The graph may be paused, as construct() and the stop and pause calls leave it, so it is
    // started before rendering.
    startGraphEngine();
    engine->renderToFile(file, maximumFrameCount, duration, prerender, progress);
}

void VLAudioEngine::reactivateEngine() {
    // Before construct() there is no graph to bring back. Afterwards the session is set up first,
    // then the graph is started, and only then are subscribers told of the new route.
    if (!loaded_)
        return;
    NSLog("Reactivating engine");
    setupAudioSession();
    startGraphEngine();
    notifySubscribers(OVAudioEngineEvent::routeChanged);
}

} // namespace VelmoraPro
