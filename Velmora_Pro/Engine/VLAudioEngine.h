#pragma once

#include "AudioGraph/AVAudioUnitReverb.h"
#include "AudioGraph/EffectNodes.h"
#include "Foundation/DispatchQueue.h"
#include "MasteringModel/Presets/Filter.h"
#include "OVBasePackage/Engine/OVAudioEngine.h"
#include "OVBasePackage/Engine/Reverb2.h"
#include "Velmora_Pro/Effects/ReverbPresets.h"
#include "Velmora_Pro/Engine/EffectSettings.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace VelmoraPro {

// The application's audio engine: the mastering chain between the pre-gain fader and the booster
// (high-pass, low shelf, four peaking bands, high shelf, low-pass, three reverbs, a delay and an
// always-on peak limiter), the effect settings kept in the user defaults, and the graph engine run
// while audio plays or renders.
//
// Threads are the base's (see OVAudioEngine), and besides: preset activation runs on the engine's
// own serial queue through scheduleFilterActivation(); effectSettings() and effectTailTime() may be
// read from any thread but the render thread.
class VLAudioEngine : public OVBasePackage::OVAudioEngine {
public:
    // The nodes of the chain from the high-pass to the limiter, all empty until the graph is built
    // and set once then.
    struct Nodes {
        std::shared_ptr<AudioGraph::HighPassFilter> highPassFilter;
        std::shared_ptr<AudioGraph::LowShelfEqualizer> lowShelfFilter;
        std::shared_ptr<AudioGraph::PeakingEqualizer> peakingFilter1;
        std::shared_ptr<AudioGraph::PeakingEqualizer> peakingFilter2;
        std::shared_ptr<AudioGraph::PeakingEqualizer> peakingFilter3;
        std::shared_ptr<AudioGraph::PeakingEqualizer> peakingFilter4;
        std::shared_ptr<AudioGraph::LowPassFilter> lowPassFilter;
        std::shared_ptr<AudioGraph::HighShelfEqualizer> highShelfFilter;
        std::shared_ptr<OVBasePackage::Reverb2> reverb;
        std::shared_ptr<AudioGraph::FeedbackDelayNetworkReverb> reverbCostello;
        std::shared_ptr<AudioGraph::Delay> delay;
        std::shared_ptr<AudioGraph::AVAudioUnitReverb> reverbSimple;
        std::shared_ptr<AudioGraph::PeakLimiter> limiter;
    };

    // Starts with the stored effect values and every effect off.
    VLAudioEngine();
    ~VLAudioEngine() override;

    // The effects as they are now; safe from any thread but the render thread.
    EffectSettings effectSettings() const;
    // Takes `settings` as the effects' state without applying or storing them, as a relaunch takes
    // the stored ones: restoreEffects() applies them.
    void setEffectSettings(const EffectSettings& settings);
    // The chain's nodes, to look at; on the main thread.
    const Nodes& nodes() const { return nodes_; }

    virtual void activatePresetReverb(const ReverbSetting& setting, double dryWetMix);
    virtual void stopReverbs();
    // Keeps and stores the two delays as given, in either order; the reverb gets them in order.
    virtual void activateCustomReverb(const CustomReverbSettings& settings);
    // Turns the custom reverb off and keeps its values.
    virtual void stopCustomReverb();
    virtual void startDelay(const DelaySettings& settings);
    // Turns the delay off and keeps its values.
    virtual void stopDelay();
    // Applies a mastering preset at intensity 1, 2 or 3 to the equaliser nodes, then starts the delay
    // (when on), the limiter and both faders. Runs to completion on the calling thread.
    virtual void activateFilter(const MasteringModel::Filter& filter, int intensity);
    virtual void bypassAll();
    virtual void restoreEffects();

    // Queues activateFilter() with a copy of the preset as it is now. Activations run one at a time
    // in the order queued; one that a newer activation (or bypassAll()) has superseded before it
    // started is skipped, so the newest always ends up applied.
    void scheduleFilterActivation(const MasteringModel::Filter& filter, int intensity);
    // Blocks until every queued activation has run or been skipped.
    void waitForFilterActivations();

    // Seconds the reverb and the delay that are on ring for after the music stops, until their
    // tails have fallen 60 dB; 0 for a dry chain.
    double effectTailTime() const override;

    void construct() override;
    void setupAudioSession() override;
    void renderToFile(AVFoundation::AVAudioFile& file, uint32_t maximumFrameCount, double duration,
                      const std::function<void()>& prerender,
                      const std::function<void(double)>& progress) override;
    void reactivateEngine() override;

protected:
    void stopPlayer() override;
    void pausePlayer() override;
    void playPlayer() override;

private:
    void startGraphEngine();
    // The nodes from the pre-gain fader to the limiter, every effect off with the values of
    // `settings`; under the chain mutex.
    void buildChain(const EffectSettings& settings);

    // Held by every change of the effect settings or the chain's nodes, so that an activation on
    // its queue and an editor's change on the main thread neither race nor interleave: an
    // activation starts the delay only while it is on. The render thread never takes it.
    mutable std::mutex chainMutex_;
    EffectSettings settings_;
    Nodes nodes_;
    std::atomic<uint64_t> activationGeneration_{0};
    std::unique_ptr<Foundation::DispatchQueue> activationQueue_;
    // Cleared when the engine goes, so a player completion still queued does nothing.
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

} // namespace VelmoraPro
