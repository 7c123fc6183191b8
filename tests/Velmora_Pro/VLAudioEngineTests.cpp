/*
 * Checks the state of the engine's nodes, stored settings and events without listening to the
 * sound. The first tests construct an engine, apply a preset, reverb or delay, and read the values
 * back from the nodes; one of them builds a second engine to act as a relaunch. The later engine
 * tests schedule activations on a queue with its own thread and use a gate or a tight loop to
 * provoke overlaps with the main thread. Stored settings and the installed configuration are
 * shared by the whole process, so the fixtures and the last test put them back when they finish.
 */
#include "Foundation/UserDefaults.h"
#include "MasteringModel/Presets/FilterConstructor.h"
#include "OVBasePackage/Config/OVStoreIdentifiers.h"
#include "OVBasePackage/EngineTestRig.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/Settings/Config.h"
#include "Velmora_Pro/Settings/Configuration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>

using namespace AudioGraph;
using namespace OVBasePackage;
using namespace VelmoraPro;
using namespace MasteringModel;
using MasteringModel::Filter;
using MasteringModel::FilterConstructor;

namespace {

// Resets the standard settings on both sides of a test, so that neither an earlier test's values
// reach this one nor this one's the next.
struct EngineFixture {
    EngineTestRig rig;
    std::vector<std::shared_ptr<Filter>> filters = FilterConstructor::buildFilters();
    EngineFixture() { Foundation::UserDefaults::resetStandardUserDefaults(); }
    ~EngineFixture() { Foundation::UserDefaults::resetStandardUserDefaults(); }

    // Throws on an unknown identifier, so a misspelt preset fails the test with its name. The
    // reference points into the fixture's list and is valid only as long as the fixture.
    const Filter& preset(const std::string& identifier) const {
        for (const auto& f : filters)
            if (f->identifier == identifier)
                return *f;
        throw std::runtime_error("no preset " + identifier);
    }
};

// Turns a gain factor into decibels: 1 gives 0 dB, 2 about 6 dB. The nodes hold factors, while the
// tables below are in decibels.
double decibels(float linear) {
    return 20 * std::log10(double(linear));
}

// Reads the mix from the audio unit itself and not from a value the wrapper remembers. The start
// value of -1 stays if the read fails, so a failure cannot pass for 0, which the tests take as
// reverb off.
float reverb2Mix(const Reverb2& reverb) {
    auto effect = std::dynamic_pointer_cast<AVAudioUnitEffect>(reverb.avAudioNode());
    float value = -1;
    AudioToolbox::AudioUnitGetParameter(effect->audioUnit(), 0, AudioToolbox::kAudioUnitScope_Global, 0,
                                        &value);
    return value;
}

// Gives the first entry of the type and throws if there is none. The result refers into the table
// passed in, so the caller must keep that table alive.
const ReverbSetting& reverbPreset(const std::vector<ReverbSetting>& table, ReverbType type) {
    for (const auto& s : table)
        if (s.reverbType == type)
            return s;
    throw std::runtime_error("no reverb preset of that type");
}

// The order must match the Node enum in IntensitiesGiveTheBandGains, which indexes this list. The
// pointers are borrowed from the engine, and they are null before construct() has built the nodes.
std::vector<EqualizerNode*> equalizers(VLAudioEngine& e) {
    return {e.nodes().lowShelfFilter.get(), e.nodes().peakingFilter1.get(), e.nodes().peakingFilter2.get(),
            e.nodes().peakingFilter3.get(), e.nodes().peakingFilter4.get(), e.nodes().highShelfFilter.get()};
}

// Adds the two cut-off filters at the ends to the six equalizer bands. They are not
// EqualizerNodes, hence the list of the common base type.
std::vector<AVAudioNode*> bandNodes(VLAudioEngine& e) {
    return {e.nodes().highPassFilter.get(),  e.nodes().lowShelfFilter.get(), e.nodes().peakingFilter1.get(),
            e.nodes().peakingFilter2.get(),  e.nodes().peakingFilter3.get(), e.nodes().peakingFilter4.get(),
            e.nodes().highShelfFilter.get(), e.nodes().lowPassFilter.get()};
}

} // namespace

TEST(VLAudioEngine, ConstructionBuildsTheChainOnceWithEverythingButTheLimiterOff) {
    EngineFixture f;
    VLAudioEngine engine;
    EXPECT_FALSE(engine.nodes().highPassFilter);
    engine.construct();
    ASSERT_TRUE(engine.isLoaded());
    EXPECT_TRUE(f.rig.logged("Constructing Player"));
    // Masks out the one option of interest, so other options of the session may be set without
    // failing the test.
    EXPECT_EQ(f.rig.session.categoryOptions() & AVFoundation::AVAudioSessionCategoryOptionAllowAirPlay,
              AVFoundation::AVAudioSessionCategoryOptionAllowAirPlay);

    // player → pre-gain → eight bands → Reverb2 → room → network → delay → booster → limiter → mixer.
    const std::vector<AVAudioNode::Pointer> chain = {
        EngineInternals::player(engine),      EngineInternals::preGainBooster(engine),
        engine.nodes().highPassFilter,        engine.nodes().lowShelfFilter,
        engine.nodes().peakingFilter1,        engine.nodes().peakingFilter2,
        engine.nodes().peakingFilter3,        engine.nodes().peakingFilter4,
        engine.nodes().highShelfFilter,       engine.nodes().lowPassFilter,
        engine.nodes().reverb->avAudioNode(), engine.nodes().reverbSimple,
        engine.nodes().reverbCostello,        engine.nodes().delay,
        EngineInternals::booster(engine),     engine.nodes().limiter};
    // Comparing the whole list of inputs shows not only that each node follows the one before it
    // but also that nothing else is connected to it.
    for (size_t i = 1; i < chain.size(); ++i)
        EXPECT_EQ(chain[i]->inputs(), std::vector<AVAudioNode::Pointer>{chain[i - 1]}) << i;
    EXPECT_EQ(EngineInternals::outputMixer(engine)->inputs(),
              std::vector<AVAudioNode::Pointer>{engine.nodes().limiter});
    for (AVAudioNode* node : bandNodes(engine))
        EXPECT_FALSE(node->isStarted());
    EXPECT_FALSE(engine.nodes().reverbSimple->isStarted());
    EXPECT_FALSE(engine.nodes().reverbCostello->isStarted());
    EXPECT_FALSE(engine.nodes().delay->isStarted());
    // Being off shows differently here: this reverb is silenced by a mix of 0, while the other
    // effects are checked by whether they are started.
    EXPECT_EQ(reverb2Mix(*engine.nodes().reverb), 0.0f);
    EXPECT_TRUE(engine.nodes().limiter->isStarted());
    EXPECT_FLOAT_EQ(engine.nodes().limiter->preGain(), -0.3f);
    EXPECT_FLOAT_EQ(engine.nodes().delay->dryWetMix(), 50.0f);
    EXPECT_FLOAT_EQ(engine.nodes().delay->feedback(), 0.2f);
    EXPECT_FLOAT_EQ(engine.nodes().reverbCostello->feedback(), 0.5f);
    EXPECT_FLOAT_EQ(engine.nodes().reverb->decayTimeAt0Hz(), 10.0f);
    EXPECT_FLOAT_EQ(engine.nodes().reverb->randomizeReflections(), 500.0f);
    EXPECT_FALSE(EngineInternals::engine(engine)->isRunning());

    // A second construction changes nothing.
    auto highPass = engine.nodes().highPassFilter;
    // Leaves marks that a rebuilt or reset node would lose: an unusual cut-off and a started
    // state, where a new chain has it stopped.
    engine.nodes().highPassFilter->setCutoffFrequency(123);
    engine.nodes().highPassFilter->start();
    // The first construction has already logged its line, so the log must be emptied for the later
    // check to speak of the second one.
    f.rig.log.clear();
    engine.construct();
    EXPECT_EQ(engine.nodes().highPassFilter, highPass);
    EXPECT_FLOAT_EQ(engine.nodes().highPassFilter->cutoffFrequency(), 123.0f);
    EXPECT_TRUE(engine.nodes().highPassFilter->isStarted());
    EXPECT_FALSE(f.rig.logged("Constructing Player"));
    // Still a single input, so the second construction has not connected the limiter to the mixer
    // again.
    EXPECT_EQ(EngineInternals::outputMixer(engine)->inputs().size(), 1u);
}

TEST(VLAudioEngine, IntensitiesGiveTheBandGains) {
    EngineFixture f;
    VLAudioEngine engine;
    engine.construct();
    // The values serve as positions in the list from equalizers(), so both must keep the same
    // order.
    enum Node { lowShelf, peaking1, peaking2, peaking3, peaking4, highShelf };
    struct Case {
        std::string preset;
        int intensity;
        Node node;
        double gainDb;
    };
    // Gains change with the intensity in steps that depend on the preset and band: Heavy Metal's
    // second peaking band goes -3, -5, -7. An intensity outside 1 to 3 is not treated as the
    // nearest one: rock's first band has 8 dB at 3 but 4 dB at 7.
    const Case cases[] = {
        {"LoFi", 1, peaking1, 0},         {"LoFi", 1, peaking2, 0},         {"LoFi", 3, peaking2, 5},
        {"rock", 3, peaking1, 8},         {"rock", 3, highShelf, 1},        {"rock", 1, peaking2, -2.5},
        {"rock", 2, peaking3, 2},         {"rock", 7, peaking1, 4},         {"Heavy Metal", 1, peaking1, 2},
        {"Heavy Metal", 3, peaking1, 6},  {"Heavy Metal", 1, peaking2, -3}, {"Heavy Metal", 2, peaking2, -5},
        {"Heavy Metal", 3, peaking2, -7}, {"phonk", 1, peaking1, 0},        {"phonk", 3, peaking1, 0},
        {"phonk", 3, peaking2, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset + " at " + std::to_string(c.intensity));
        // One engine serves all the cases, so each activation must also replace what the preset
        // before it left in the nodes.
        engine.activateFilter(f.preset(c.preset), c.intensity);
        EqualizerNode* node = equalizers(engine)[c.node];
        EXPECT_TRUE(node->isStarted());
        EXPECT_NEAR(decibels(node->gain()), c.gainDb, 1e-5);
    }
    // Cut-offs only for the filters (Phonk's stored gains there are not applied); Q above 2 acts as 2.
    engine.activateFilter(f.preset("phonk"), 3);
    EXPECT_FLOAT_EQ(engine.nodes().highPassFilter->cutoffFrequency(), 60.0f);
    EXPECT_FLOAT_EQ(engine.nodes().highPassFilter->resonance(), 0.0f);
    EXPECT_FLOAT_EQ(engine.nodes().lowPassFilter->cutoffFrequency(), 4000.0f);
    EXPECT_TRUE(engine.nodes().lowPassFilter->isStarted());
    EXPECT_FALSE(engine.nodes().lowShelfFilter->isStarted());
    EXPECT_FALSE(engine.nodes().highShelfFilter->isStarted());
    engine.activateFilter(f.preset("hiphop"), 2);
    EXPECT_FLOAT_EQ(engine.nodes().peakingFilter2->q(), 2.0f);
    EXPECT_FLOAT_EQ(engine.nodes().peakingFilter2->frequency(), 250.0f);
    EXPECT_FALSE(engine.nodes().highPassFilter->isStarted());
}

TEST(VLAudioEngine, DisabledAndAbsentBandsBypassTheirNodesWithoutWritingThem) {
    EngineFixture f;
    VLAudioEngine engine;
    engine.construct();
    Filter custom = f.preset("custom");
    // Gives the node known values first: 350 Hz, a gain factor of 1 and a Q of 0.8.
    engine.activateFilter(custom, 2);
    custom.peakingProperties2->enabled = false;
    custom.peakingProperties2->frequency = 777;
    custom.peakingProperties2->gain = 9;
    custom.peakingProperties2->q = 0.3;
    // The band is now disabled and holds quite different values. The node must be bypassed and
    // still have those of the first activation, so none of 777, 9 and 0.3 may reach it.
    engine.activateFilter(custom, 2);
    EXPECT_FALSE(engine.nodes().peakingFilter2->isStarted());
    EXPECT_FLOAT_EQ(engine.nodes().peakingFilter2->frequency(), 350.0f);
    EXPECT_FLOAT_EQ(engine.nodes().peakingFilter2->gain(), 1.0f);
    EXPECT_FLOAT_EQ(engine.nodes().peakingFilter2->q(), 0.8f);
    EXPECT_TRUE(engine.nodes().peakingFilter1->isStarted());

    // The empty preset bypasses all eight bands and brings the delay, the limiter and the faders back.
    engine.startDelay({0.3, 9000, 0.4, 0.25});
    // The delay was started just before, so it counts as switched on when everything is bypassed.
    // That is why the next activation must start it again, even though the preset itself has no
    // bands.
    engine.bypassAll();
    EXPECT_FALSE(engine.nodes().limiter->isStarted());
    EXPECT_FALSE(EngineInternals::preGainBooster(engine)->isStarted());
    EXPECT_FALSE(engine.nodes().delay->isStarted());
    engine.activateFilter(Filter(), 2);
    for (AVAudioNode* node : bandNodes(engine))
        EXPECT_FALSE(node->isStarted());
    EXPECT_TRUE(engine.nodes().limiter->isStarted());
    EXPECT_TRUE(EngineInternals::preGainBooster(engine)->isStarted());
    EXPECT_TRUE(EngineInternals::booster(engine)->isStarted());
    EXPECT_TRUE(engine.nodes().delay->isStarted());
}

TEST(VLAudioEngine, ReverbPresetsSwitchTheirNodesAndAreStored) {
    EngineFixture f;
    VLAudioEngine engine;
    engine.construct();
    int changes = 0;
    engine.subscribeTo(OVAudioEngineEvent::reverbDelayChanged, "test", [&] { ++changes; });
    // Kept in a variable because the three presets below are references into it.
    const auto table = reverbPresets();

    const ReverbSetting& costello = reverbPreset(table, ReverbType::costello);
    engine.activatePresetReverb(costello, 0.7);
    // Runs the pending work before the counter is read. One activation is expected to report two
    // changes.
    TestSupport::runUntilIdle();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(engine.effectSettings().reverbMode, ReverbMode::preset);
    EXPECT_TRUE(engine.nodes().reverbCostello->isStarted());
    EXPECT_FLOAT_EQ(engine.nodes().reverbCostello->balance(), 0.7f);
    // Which parameters the preset carries is left to the table; only the two kinds this node has a
    // counterpart for are compared.
    for (const auto& parameter : costello.reverbSettings) {
        if (parameter->type == ReverbSettingType::feedback) {
            EXPECT_FLOAT_EQ(engine.nodes().reverbCostello->feedback(), float(parameter->value));
        } else if (parameter->type == ReverbSettingType::cutOffFrequency) {
            EXPECT_FLOAT_EQ(engine.nodes().reverbCostello->cutoffFrequency(), float(parameter->value));
        }
    }
    EXPECT_FALSE(engine.nodes().reverbSimple->isStarted());
    EXPECT_EQ(reverb2Mix(*engine.nodes().reverb), 0.0f);
    EXPECT_EQ(Configuration::getLastString(ConfigPersistanceKeys::presetFilterIdentifier),
              costello.identifier);
    // The identifier and the mix are both stored, the mix as the fraction that was passed in.
    EXPECT_DOUBLE_EQ(Configuration::getLast(ConfigPersistanceKeys::presetReverbDryWetMix), 0.7);

    const ReverbSetting& simple = reverbPreset(table, ReverbType::simple);
    engine.activatePresetReverb(simple, 0.4);
    EXPECT_FALSE(engine.nodes().reverbCostello->isStarted());
    EXPECT_TRUE(engine.nodes().reverbSimple->isStarted());
    EXPECT_EQ(engine.nodes().reverbSimple->factoryPreset(), *simple.factoryPreset);
    EXPECT_FLOAT_EQ(engine.nodes().reverbSimple->wetDryMix(), 0.4f);
    EXPECT_EQ(reverb2Mix(*engine.nodes().reverb), 0.0f);

    const ReverbSetting& two = reverbPreset(table, ReverbType::reverb2);
    engine.activatePresetReverb(two, 0.6);
    EXPECT_FALSE(engine.nodes().reverbSimple->isStarted());
    EXPECT_FALSE(engine.nodes().reverbCostello->isStarted());
    // The mix is passed as a fraction, but this node takes a percentage: 0.6 becomes 60.
    EXPECT_FLOAT_EQ(reverb2Mix(*engine.nodes().reverb), 60.0f);
    EXPECT_FLOAT_EQ(engine.nodes().reverb->minDelayTime(), 0.008f);

    engine.stopReverbs();
    EXPECT_EQ(engine.effectSettings().reverbMode, ReverbMode::none);
    EXPECT_EQ(reverb2Mix(*engine.nodes().reverb), 0.0f);
    // Stopping the reverbs changes the mode but leaves the stored identifier of the last preset,
    // so the choice is still known afterwards.
    EXPECT_EQ(Configuration::getLastString(ConfigPersistanceKeys::presetFilterIdentifier), two.identifier);
}

TEST(VLAudioEngine, AfterARelaunchNothingIsOnButTheValuesAreRemembered) {
    EngineFixture f;
    {
        // The first engine lives only in this block and is gone before the second is made, as it
        // would be after the application quits.
        VLAudioEngine engine;
        engine.construct();
        // The first value is the mix, so 0.3 appears as 30 in the node. The fourth and the last,
        // 2.5 and 20, are the decay and the reflections looked for after the relaunch.
        engine.activateCustomReverb({0.3, 0.01, 0.04, 2.5, 1.5, 20});
        engine.startDelay({0.25, 8000, 0.35, 0.75});
        EXPECT_FLOAT_EQ(reverb2Mix(*engine.nodes().reverb), 30.0f);
        EXPECT_TRUE(engine.nodes().delay->isStarted());
        TestSupport::runUntilIdle();
    }
    Foundation::UserDefaults::resetStandardUserDefaults(); // a new process reads the settings from disk
    VLAudioEngine engine;
    // The modes come back as none while the numbers come back as stored, which keeps an effect
    // from sounding at start without losing its settings.
    EXPECT_EQ(engine.effectSettings().reverbMode, ReverbMode::none);
    EXPECT_EQ(engine.effectSettings().delayMode, DelayMode::none);
    EXPECT_DOUBLE_EQ(engine.effectSettings().customReverb.decayAt0Hz, 2.5);
    EXPECT_DOUBLE_EQ(engine.effectSettings().customReverb.randomizeReflections, 20);
    EXPECT_DOUBLE_EQ(engine.effectSettings().delay.time, 0.75);
    EXPECT_DOUBLE_EQ(engine.effectSettings().delay.feedback, 0.35);
    engine.construct();
    // With both modes at none this starts nothing, yet it still writes the remembered delay time
    // into the stopped node, as the check of 0.75 shows.
    engine.restoreEffects();
    EXPECT_EQ(reverb2Mix(*engine.nodes().reverb), 0.0f);
    EXPECT_FALSE(engine.nodes().delay->isStarted());
    EXPECT_FALSE(engine.nodes().reverbSimple->isStarted());
    EXPECT_FALSE(engine.nodes().reverbCostello->isStarted());
    EXPECT_FLOAT_EQ(engine.nodes().delay->time(), 0.75f);

    // Once switched on again, restoreEffects() brings them back after a bypass.
    EffectSettings settings = engine.effectSettings();
    settings.delayMode = DelayMode::custom;
    settings.reverbMode = ReverbMode::custom;
    engine.setEffectSettings(settings);
    // Bypassing first makes sure that the effects found running below were started by
    // restoreEffects() and not by the change of settings.
    engine.bypassAll();
    engine.restoreEffects();
    EXPECT_TRUE(engine.nodes().delay->isStarted());
    EXPECT_FLOAT_EQ(reverb2Mix(*engine.nodes().reverb), 30.0f);

    // A stored reverb preset that is no longer in the table leaves the reverb off.
    engine.stopReverbs();
    settings = engine.effectSettings();
    settings.reverbMode = ReverbMode::preset;
    // No preset has this identifier, so the lookup finds nothing; that must end with the reverb
    // off and not with an error.
    settings.presetReverb.identifier = "gone";
    engine.setEffectSettings(settings);
    engine.restoreEffects();
    EXPECT_EQ(reverb2Mix(*engine.nodes().reverb), 0.0f);
    EXPECT_FALSE(engine.nodes().reverbSimple->isStarted());
}

TEST(VLAudioEngine, ReactivationBeforeTheFirstLoadDoesNothing) {
    EngineFixture f;
    VLAudioEngine engine;
    int routeChanges = 0;
    engine.subscribeTo(OVAudioEngineEvent::routeChanged, "test", [&] { ++routeChanges; });
    engine.reactivateEngine();
    // The event may still be waiting to be delivered, so pending work is run before concluding
    // that none was sent.
    TestSupport::runUntilIdle();
    EXPECT_EQ(routeChanges, 0);
    EXPECT_FALSE(f.rig.logged("Reactivating engine"));
    EXPECT_FALSE(EngineInternals::engine(engine)->isRunning());

    engine.construct();
    // The same call now takes effect because the chain exists: it starts the underlying engine and
    // reports one route change.
    engine.reactivateEngine();
    TestSupport::runUntilIdle();
    EXPECT_EQ(routeChanges, 1);
    EXPECT_TRUE(EngineInternals::engine(engine)->isRunning());
    engine.pause();
    EXPECT_FALSE(EngineInternals::engine(engine)->isRunning());
}

namespace {

// Holds the first activation inside until released, so that later ones queue up behind it.
class GatedEngine final : public VLAudioEngine {
public:
    // Notes the activation, reports that it has arrived and waits for the gate. The lock is
    // released before the real activation runs, so the test's thread is never held up by that
    // work. The wait ends after 20 seconds at the latest, so a faulty test fails instead of
    // hanging.
    void activateFilter(const Filter& filter, int intensity) override {
        {
            std::unique_lock lock(mutex);
            applied.push_back(filter.identifier + std::to_string(intensity));
            entered.notify_all();
            released.wait_for(lock, std::chrono::seconds(20), [&] { return open; });
        }
        VLAudioEngine::activateFilter(filter, intensity);
    }
    // The condition looks at the recorded list, so an activation that arrived before this call is
    // noticed too and the notification cannot be missed.
    void waitUntilEntered() {
        std::unique_lock lock(mutex);
        entered.wait_for(lock, std::chrono::seconds(20), [&] { return !applied.empty(); });
    }
    // The gate stays open from here on, so activations that come later pass through without
    // waiting.
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        released.notify_all();
    }
    // Guards the list and the flag while the queue is at work. The test reads the list without it
    // only after waitForFilterActivations() has returned.
    std::mutex mutex;
    std::condition_variable entered, released;
    std::vector<std::string> applied;
    bool open = false;
};

// Activations on a queue of their own thread, with a scratch home and the manual device.
struct QueuedActivationRig {
    TestSupport::TestRuntime runtime{false};
    TestSupport::ScratchFolder folder;
    const std::vector<std::shared_ptr<Filter>> filters = FilterConstructor::buildFilters();
    // The device factory is set for the whole process, so it must be in place before a test makes
    // its engine.
    QueuedActivationRig() {
        Foundation::UserDefaults::resetStandardUserDefaults();
        AudioEngine::setDeviceFactory([] { return std::make_shared<ManualDevice>(); });
    }
    // Takes the factory and the settings back. Tests declare their engine after the rig, so the
    // engine has already been destroyed by this point.
    ~QueuedActivationRig() {
        AudioEngine::setDeviceFactory(nullptr);
        Foundation::UserDefaults::resetStandardUserDefaults();
    }
};

} // namespace

TEST(VLAudioEngine, QueuedActivationsRunOneAtATimeAndTheNewestWins) {
    QueuedActivationRig rig;
    const auto& filters = rig.filters;
    GatedEngine engine;
    engine.construct();
    engine.scheduleFilterActivation(*filters[3], 1); // rock
    // Rock must be inside its activation before the others are scheduled; while still waiting in
    // the queue it could itself be replaced by a newer one.
    engine.waitUntilEntered();
    Filter jazz = *filters[10];
    // Three requests arrive while the gate is shut. Only the last may run, so the second preset
    // and the empty one must leave no trace in the recorded list.
    engine.scheduleFilterActivation(*filters[1], 2);
    engine.scheduleFilterActivation(Filter(), 2);
    engine.scheduleFilterActivation(jazz, 3);
    jazz.peakingProperties1->frequency = 5000; // the queued copy keeps the values it was given
    engine.release();
    engine.waitForFilterActivations();
    EXPECT_EQ(engine.applied, (std::vector<std::string>{"rock1", "jazz3"}));
    EXPECT_FLOAT_EQ(engine.nodes().peakingFilter1->frequency(), 200.0f);
    // Checks that jazz was really applied with intensity 3 and not merely recorded: 200 Hz and 8
    // dB in the first band, the second band bypassed.
    EXPECT_NEAR(decibels(engine.nodes().peakingFilter1->gain()), 8.0, 1e-5);
    EXPECT_FALSE(engine.nodes().peakingFilter2->isStarted());
}

// The delay editor switching the delay on and off on the main thread while activations run on
// their queue: once the delay is off, no activation starts it again, and the sanitizer build finds
// no race between the editor's settings and the activations that read them.
TEST(VLAudioEngine, AnActivationOnItsQueueNeverStartsTheDelayOnceItIsOff) {
    QueuedActivationRig rig;
    VLAudioEngine engine;
    engine.construct();
    const DelaySettings delay = engine.effectSettings().delay;
    for (size_t i = 0; i < 100; ++i) {
        // Walks through the presets and the intensities 1 to 3, so that activations with differing
        // work meet the switching of the delay at differing moments.
        engine.scheduleFilterActivation(*rig.filters[i % rig.filters.size()], 1 + int(i % 3));
        engine.startDelay(delay);
        engine.stopDelay();
        // Checked in every round right after the delay is stopped, when an activation that saw it
        // switched on may still be running on the other thread.
        ASSERT_FALSE(engine.nodes().delay->isStarted()) << i;
    }
    engine.waitForFilterActivations();
    // Repeated once the queue is empty, because a late activation could have started the delay
    // after the last check in the loop.
    EXPECT_FALSE(engine.nodes().delay->isStarted());
    EXPECT_EQ(engine.effectSettings().delayMode, DelayMode::none);
}

TEST(Config, NamesTheApplicationAndItsStoreIdentifiers) {
    const std::string& name = Config::appName();
    EXPECT_EQ(name, "Velmora Pro");
    // Comparing addresses shows that each call returns the same string object, so a reference to
    // it may be kept.
    EXPECT_EQ(&Config::appName(), &name);
    OVConfig::install(std::make_shared<Config>());
    EXPECT_EQ(OVConfig::freeAppIdString(), ovStoreIdentifier("Velmora")) << "the side menu's Velmora";
    EXPECT_EQ(OVConfig::proAppIdString(), ovStoreIdentifier("Velmora Pro"));
    EXPECT_EQ(OVConfig::appIdString(), OVConfig::proAppIdString()) << "this executable is the pro edition";
    // Rules out that the comparisons above passed only because both sides were empty.
    EXPECT_NE(OVConfig::freeAppIdString(), "");
    EXPECT_NE(OVConfig::proAppIdString(), "");
    EXPECT_NE(OVConfig::freeAppIdString(), OVConfig::proAppIdString());
    // Removes the configuration again, as it is shared by the process. Without one the identifier
    // is an empty string and not an error.
    OVConfig::install(nullptr);
    EXPECT_EQ(OVConfig::freeAppIdString(), "");
}
