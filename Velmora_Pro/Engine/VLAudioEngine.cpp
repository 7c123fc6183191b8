#include "Velmora_Pro/Engine/VLAudioEngine.h"

#include "AudioGraph/AudioSettings.h"
#include "Foundation/Log.h"
#include "Foundation/UserDefaults.h"
#include "MasteringModel/Presets/Intensity.h"
#include "Velmora_Pro/Settings/Configuration.h"

#include <algorithm>
#include <cmath>

using namespace AudioGraph;
using namespace OVBasePackage;
using Foundation::NSLog;
using Foundation::stringWithFormat;

namespace VelmoraPro {

using Key = ConfigPersistanceKeys;

namespace {

void store(Key key, double value) {
    Foundation::UserDefaults::standard().setDouble(storedKey(key), value);
}

float linearGain(double decibels) {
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
    reverb.setMinDelayTime(float(std::min(first, second)));
    reverb.setMaxDelayTime(float(std::max(first, second)));
}

const char* describe(int intensity) {
    return intensity == 1 ? "0.5" : intensity == 3 ? "2.0" : "1.0";
}

} // namespace

VLAudioEngine::VLAudioEngine()
    : delayDryWetMix(Configuration::getLast(Key::delayDryWetMix)),
      delayLowPassCutOff(Configuration::getLast(Key::delayLowPass)),
      delayFeedback(Configuration::getLast(Key::delayFeedback)),
      delayTime(Configuration::getLast(Key::delayTime)),
      customReverbDryWetMix(Configuration::getLast(Key::customReverbDryWetMix)),
      customReverbMinDelay(Configuration::getLast(Key::customReverbMinDelay)),
      customReverbMaxDelay(Configuration::getLast(Key::customReverbMaxDelay)),
      customReverbDecayAt0Hz(Configuration::getLast(Key::customReverbDelayAt0Hz)),
      customReverbDecayAtNyquist(Configuration::getLast(Key::customReverbDelayAtNyquist)),
      customReverbRandomizeReflections(Configuration::getLast(Key::customReverbRandomizations)),
      presetReverbDryWetMix(Configuration::getLast(Key::presetReverbDryWetMix)),
      presetReverbIdentifier(Configuration::getLastString(Key::presetFilterIdentifier)),
      activationQueue_(std::make_unique<Foundation::DispatchQueue>("velmora.engine.activation")) {}

VLAudioEngine::~VLAudioEngine() {
    *alive_ = false;
    waitForFilterActivations();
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
    if (!AVAudioSession::sharedInstance().setActive(true,
                                                    AVAudioSessionSetActiveOptionNotifyOthersOnDeactivation))
        NSLog("setting category or active state failed");
    NSLog("Sesions set to include bluetooth");
}

void VLAudioEngine::construct() {
    if (isLoaded.exchange(true))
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

    preGainBooster = std::make_shared<Fader>(player, 1.0f);
    highPassFilter = std::make_shared<HighPassFilter>(preGainBooster);
    highPassFilter->bypass();
    lowShelfFilter = std::make_shared<LowShelfEqualizer>(highPassFilter);
    lowShelfFilter->bypass();
    peakingFilter1 = std::make_shared<PeakingEqualizer>(lowShelfFilter);
    peakingFilter1->bypass();
    peakingFilter2 = std::make_shared<PeakingEqualizer>(peakingFilter1);
    peakingFilter2->bypass();
    peakingFilter3 = std::make_shared<PeakingEqualizer>(peakingFilter2);
    peakingFilter3->bypass();
    peakingFilter4 = std::make_shared<PeakingEqualizer>(peakingFilter3);
    peakingFilter4->bypass();
    highShelfFilter = std::make_shared<HighShelfEqualizer>(peakingFilter4);
    highShelfFilter->bypass();
    lowPassFilter = std::make_shared<LowPassFilter>(highShelfFilter);
    lowPassFilter->bypass();

    reverb = std::make_shared<Reverb2>(lowPassFilter, 0.5f, 0.0f, 0.008f, 0.05f, 1.0f, 0.5f, 1.0f);
    reverb->setDryWetMix(float(Configuration::getLast(Key::presetReverbDryWetMix)));
    reverb->stop();
    reverb->setDecayTimeAt0Hz(float(customReverbDecayAt0Hz));
    reverb->setDecayTimeAtNyquist(float(customReverbDecayAtNyquist));
    setDelayTimes(*reverb, customReverbMinDelay, customReverbMaxDelay);
    reverb->setRandomizeReflections(float(customReverbRandomizeReflections));

    reverbSimple = std::make_shared<AVAudioUnitReverb>(reverb->avAudioNode());
    reverbSimple->setWetDryMix(0.5f);
    reverbSimple->setWetDryMix(float(Configuration::getLast(Key::presetReverbDryWetMix)));
    reverbSimple->stop();

    reverbCostello = std::make_shared<FeedbackDelayNetworkReverb>(reverbSimple);
    reverbCostello->setFeedback(float(Configuration::getLast(Key::customReverbDryWetMix)));
    reverbCostello->bypass();

    delay = std::make_shared<Delay>(reverbCostello);
    delay->setDryWetMix(float(delayDryWetMix * 100));
    delay->setFeedback(float(delayFeedback));
    delay->setLowPassCutoff(float(delayLowPassCutOff));
    delay->setTime(float(delayTime));
    delay->bypass();

    // The output gain goes up to five times; the limiter follows it so that no gain can clip.
    booster = std::make_shared<Fader>(delay, 1.0f);
    limiter = std::make_shared<PeakLimiter>(booster);
    limiter->setPreGain(-0.3f);

    outputMixer->addInput(limiter);
    engine->setOutput(outputMixer);

    // The meters show what is heard.
    audioTracker = std::make_shared<AmplitudeTap>(
        limiter, 1024, StereoMode::center, AnalysisMode::rms,
        &Foundation::DispatchQueue::global(Foundation::QualityOfService::userInteractive), [](float) {});
    audioTracker->start();

    try {
        engine->start();
        engine->pause();
    } catch (const AudioGraphError&) {
    }
}

void VLAudioEngine::activateFilter(const MasteringModel::Filter& filter, int intensity) {
    std::lock_guard lock(chainMutex_);
    NSLog("Activating filter: " + filter.identifier);
    NSLog(stringWithFormat("With preset: %d", intensity));
    NSLog(std::string("Gain factor determined: ") + describe(intensity));

    // Cut-off only for the two filters; frequency, gain and Q for the shelves and peaking bands.
    const auto applyCutoff = [&](BiquadFilterNode* node, MasteringModel::BandSlot slot) {
        if (!node)
            return;
        const auto& band = filter.band(slot);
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
        node->setGain(linearGain(gainAt(*band, slot, intensity)));
        node->setQ(float(band->q));
        node->start();
    };
    applyCutoff(highPassFilter.get(), MasteringModel::BandSlot::highPass);
    applyEqualizer(lowShelfFilter.get(), MasteringModel::BandSlot::lowShelf);
    applyEqualizer(peakingFilter1.get(), MasteringModel::BandSlot::peaking1);
    applyEqualizer(peakingFilter2.get(), MasteringModel::BandSlot::peaking2);
    applyEqualizer(peakingFilter3.get(), MasteringModel::BandSlot::peaking3);
    applyEqualizer(peakingFilter4.get(), MasteringModel::BandSlot::peaking4);
    applyEqualizer(highShelfFilter.get(), MasteringModel::BandSlot::highShelf);
    applyCutoff(lowPassFilter.get(), MasteringModel::BandSlot::lowPass);

    if (delayMode == DelayMode::custom && delay)
        delay->start();
    if (limiter)
        limiter->start();
    if (preGainBooster)
        preGainBooster->start();
    if (booster)
        booster->start();
}

void VLAudioEngine::scheduleFilterActivation(const MasteringModel::Filter& filter, int intensity) {
    const uint64_t generation = ++activationGeneration_;
    activationQueue_->async([this, filter, intensity, generation] {
        if (activationGeneration_.load() != generation)
            return;
        activateFilter(filter, intensity);
    });
}

void VLAudioEngine::waitForFilterActivations() {
    activationQueue_->sync([] {});
}

void VLAudioEngine::activatePresetReverb(const ReverbSetting& setting, double dryWetMix) {
    NSLog(stringWithFormat("Activating preset reverb with drywetmix: %f", dryWetMix));
    reverbMode = ReverbMode::none;
    if (reverb)
        reverb->stop();
    notifySubscribers(OVAudioEngineEvent::reverbDelayChanged);

    reverbMode = ReverbMode::preset;
    presetReverbDryWetMix = dryWetMix;
    presetReverbIdentifier = setting.identifier;
    const ReverbType type = setting.reverbType;

    if (reverbSimple) {
        if (reverbSimple->isStarted() && type != ReverbType::simple) {
            reverbSimple->stop();
        } else if (type == ReverbType::simple) {
            if (setting.factoryPreset)
                reverbSimple->loadFactoryPreset(*setting.factoryPreset);
            reverbSimple->setWetDryMix(float(dryWetMix));
            if (!reverbSimple->isStarted())
                reverbSimple->start();
        }
    }

    if (reverbCostello) {
        if (reverbCostello->isStarted() && type != ReverbType::costello) {
            reverbCostello->bypass();
        } else if (type == ReverbType::costello) {
            for (const auto& parameter : setting.reverbSettings) {
                if (parameter->type == ReverbSettingType::cutOffFrequency)
                    reverbCostello->setCutoffFrequency(float(parameter->value));
                else if (parameter->type == ReverbSettingType::feedback)
                    reverbCostello->setFeedback(float(parameter->value));
            }
            reverbCostello->setBalance(float(dryWetMix));
            if (!reverbCostello->isStarted())
                reverbCostello->start();
        }
    }

    if (reverb) {
        if (type == ReverbType::reverb2 || type == ReverbType::custom) {
            reverb->setRandomizeReflections(1);
            reverb->setMinDelayTime(0.008f);
            reverb->setMaxDelayTime(0.05f);
            reverb->setDecayTimeAt0Hz(1.0f);
            reverb->setDecayTimeAtNyquist(0.5f);
            for (const auto& parameter : setting.reverbSettings) {
                if (parameter->type == ReverbSettingType::decay0Hz)
                    reverb->setDecayTimeAt0Hz(float(parameter->value));
                else if (parameter->type == ReverbSettingType::decayNyquist)
                    reverb->setDecayTimeAtNyquist(float(parameter->value));
            }
            reverb->setDryWetMix(float(dryWetMix));
        } else {
            reverb->stop();
        }
    }

    store(Key::presetReverbDryWetMix, dryWetMix);
    Foundation::UserDefaults::standard().setString(storedKey(Key::presetFilterIdentifier),
                                                   presetReverbIdentifier);
    notifySubscribers(OVAudioEngineEvent::reverbDelayChanged);
}

void VLAudioEngine::stopReverbs() {
    reverbMode = ReverbMode::none;
    if (reverbSimple)
        reverbSimple->stop();
    if (reverbCostello)
        reverbCostello->bypass();
    if (reverb)
        reverb->stop();
    notifySubscribers(OVAudioEngineEvent::reverbDelayChanged);
}

void VLAudioEngine::activateCustomReverb(double dryWetMix, double minDelay, double maxDelay,
                                         double decayAt0Hz, double decayAtNyquist,
                                         double randomizeReflections) {
    NSLog(stringWithFormat("Activating custom reverb with drywetmix: %f", dryWetMix));
    stopReverbs();
    reverbMode = ReverbMode::custom;
    customReverbDryWetMix = dryWetMix;
    customReverbMinDelay = minDelay;
    customReverbMaxDelay = maxDelay;
    customReverbDecayAt0Hz = decayAt0Hz;
    customReverbDecayAtNyquist = decayAtNyquist;
    customReverbRandomizeReflections = randomizeReflections;
    if (reverb) {
        reverb->setDryWetMix(float(dryWetMix));
        setDelayTimes(*reverb, minDelay, maxDelay);
        reverb->setDecayTimeAt0Hz(float(decayAt0Hz));
        reverb->setDecayTimeAtNyquist(float(decayAtNyquist));
        reverb->setRandomizeReflections(float(randomizeReflections));
        reverb->start();
    }
    store(Key::customReverbDryWetMix, customReverbDryWetMix);
    store(Key::customReverbMinDelay, customReverbMinDelay);
    store(Key::customReverbMaxDelay, customReverbMaxDelay);
    store(Key::customReverbDelayAt0Hz, customReverbDecayAt0Hz);
    store(Key::customReverbDelayAtNyquist, customReverbDecayAtNyquist);
    store(Key::customReverbRandomizations, customReverbRandomizeReflections);
    notifySubscribers(OVAudioEngineEvent::reverbDelayChanged);
}

void VLAudioEngine::startDelay(double dryWetMix, double lowPassCutOff, double feedback, double time) {
    delayMode = DelayMode::custom;
    delayDryWetMix = dryWetMix;
    delayLowPassCutOff = lowPassCutOff;
    delayFeedback = feedback;
    delayTime = time;
    if (delay) {
        delay->setDryWetMix(float(dryWetMix * 100));
        // The delay editor's feedback is a share of 0 to 1, which is what the node takes.
        delay->setFeedback(float(feedback));
        delay->setLowPassCutoff(float(lowPassCutOff));
        delay->setTime(float(time));
        delay->start();
    }
    NSLog("Starting delay with updated settings");
    store(Key::delayFeedback, feedback);
    store(Key::delayLowPass, lowPassCutOff);
    store(Key::delayTime, time);
    store(Key::delayDryWetMix, dryWetMix);
    notifySubscribers(OVAudioEngineEvent::reverbDelayChanged);
}

void VLAudioEngine::bypassAll() {
    // Whatever activation is still queued would undo the bypass: it is superseded.
    ++activationGeneration_;
    std::lock_guard lock(chainMutex_);
    for (AVAudioNode* node : std::initializer_list<AVAudioNode*>{
             preGainBooster.get(), booster.get(), highPassFilter.get(), lowShelfFilter.get(),
             peakingFilter1.get(), peakingFilter2.get(), peakingFilter3.get(), peakingFilter4.get(),
             highShelfFilter.get(), lowPassFilter.get(), limiter.get()})
        if (node)
            node->bypass();
    if (reverb)
        reverb->stop();
    if (reverbSimple)
        reverbSimple->stop();
    if (reverbCostello)
        reverbCostello->bypass();
    if (delay)
        delay->bypass();
}

void VLAudioEngine::restoreEffects() {
    if (reverbMode == ReverbMode::preset) {
        for (const ReverbSetting& setting : reverbPresets()) {
            if (setting.identifier != presetReverbIdentifier)
                continue;
            activatePresetReverb(setting, presetReverbDryWetMix);
            break;
        }
    } else if (reverbMode == ReverbMode::custom) {
        activateCustomReverb(customReverbDryWetMix, customReverbMinDelay, customReverbMaxDelay,
                             customReverbDecayAt0Hz, customReverbDecayAtNyquist,
                             customReverbRandomizeReflections);
    }
    if (delayMode == DelayMode::custom)
        startDelay(delayDryWetMix, delayLowPassCutOff, delayFeedback, delayTime);
}

double VLAudioEngine::effectTailTime() const {
    double tail = 0;
    if (reverbMode == ReverbMode::custom && reverb) {
        tail += reverb->tailTime();
    } else if (reverbMode == ReverbMode::preset) {
        // A preset runs on one of the three reverbs; the two-decay one when neither other is on.
        if (reverbSimple && reverbSimple->isStarted())
            tail += reverbSimple->tailTime();
        else if (reverbCostello && reverbCostello->isStarted())
            tail += reverbCostello->tailTime();
        else if (reverb)
            tail += reverb->tailTime();
    }
    // The delay follows the reverb: its echoes repeat the reverb's tail.
    if (delayMode == DelayMode::custom && delay && delay->isStarted())
        tail += delay->tailTime();
    return tail;
}

void VLAudioEngine::stop() {
    playbackTime = 0;
    if (player)
        player->stop();
    engine->pause();
}

void VLAudioEngine::pause() {
    OVAudioEngine::pause();
    engine->pause();
}

void VLAudioEngine::play() {
    startGraphEngine();
    OVAudioEngine::play();
}

void VLAudioEngine::renderToFile(AVFoundation::AVAudioFile& file, uint32_t maximumFrameCount, double duration,
                                 const std::function<void()>& prerender,
                                 const std::function<void(double)>& progress) {
    startGraphEngine();
    engine->renderToFile(file, maximumFrameCount, duration, prerender, progress);
}

void VLAudioEngine::reactivateEngine() {
    if (!isLoaded)
        return;
    NSLog("Reactivating engine");
    setupAudioSession();
    startGraphEngine();
    notifySubscribers(OVAudioEngineEvent::routeChanged);
}

} // namespace VelmoraPro
