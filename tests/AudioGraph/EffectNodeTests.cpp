/*
 * Runs every effect node through the same checks, without an engine: renderThrough prepares a node
 * and hands it one input block directly. The case table supplies factories, so each check starts
 * from a fresh node with no parent. Started nodes must change the signal and bypassed ones must
 * return it bit for bit. The other tests cover default values, and audio units that are looked up
 * by their description codes.
 */
#include "AudioGraph/AVAudioUnitEffect.h"
#include "AudioGraph/AVAudioUnitReverb.h"
#include "AudioGraph/EffectNodes.h"
#include "AudioGraph/TwoDecayReverbUnit.h"
#include "EffectSignals.h"

#include <gtest/gtest.h>

#include <functional>

using namespace AudioGraph;
using namespace EffectSignals;

namespace {

// Renders one block through the node as the engine does: the input block is the sum of its inputs.
Stereo renderThrough(AVAudioNode& node, const Stereo& input) {
    // Prepared for exactly the length of this input, so the whole signal fits in one block. This
    // happens on each call, also when the same node is rendered again.
    node.prepareToRender({48000, uint32_t(input.frames()), true});
    // The input is copied because a block holds pointers to writable samples and the caller's
    // signal is const.
    Stereo in = input, out(input.frames());
    StereoBlock inBlock{in.left.data(), in.right.data(), uint32_t(in.frames())};
    StereoBlock outBlock{out.left.data(), out.right.data(), uint32_t(out.frames())};
    RenderCycle cycle{uint32_t(in.frames())};
    node.render(cycle, &inBlock, 1, outBlock);
    return out;
}

// Holds a factory instead of a node, so that building the table creates no nodes.
struct NodeCase {
    const char* name;
    std::function<std::shared_ptr<AVAudioNode>()> make; // with settings that change the signal
};

// Equalisers need a gain other than 1 here: at unity they would pass the input through and the
// check that a started node changes the signal would fail.
const NodeCase nodeCases[] = {
    {"high-pass",
     [] {
         auto n = std::make_shared<HighPassFilter>(nullptr);
         n->setCutoffFrequency(2000);
         return n;
     }},
    {"low-pass", [] { return std::make_shared<LowPassFilter>(nullptr); }},
    {"low shelf",
     [] {
         auto n = std::make_shared<LowShelfEqualizer>(nullptr);
         n->setGain(3);
         return n;
     }},
    {"peaking",
     [] {
         auto n = std::make_shared<PeakingEqualizer>(nullptr);
         n->setGain(0.2f);
         return n;
     }},
    {"high shelf",
     [] {
         auto n = std::make_shared<HighShelfEqualizer>(nullptr);
         n->setGain(4);
         return n;
     }},
    {"delay",
     [] {
         auto n = std::make_shared<Delay>(nullptr);
         n->setTime(0.01f);
         return n;
     }},
    {"limiter",
     [] {
         auto n = std::make_shared<PeakLimiter>(nullptr);
         n->setPreGain(20);
         return n;
     }},
    {"feedback network", [] { return std::make_shared<FeedbackDelayNetworkReverb>(nullptr); }},
    {"room reverb", [] { return std::make_shared<AVAudioUnitReverb>(nullptr); }},
    {"two-decay unit",
     [] { return std::make_shared<AVAudioUnitEffect>(TwoDecayReverbUnit::description(), nullptr); }},
};

} // namespace

TEST(EffectNodeTests, StartedNodesProcessAndBypassedNodesPassTheInputBitExact) {
    const Stereo input = noise(4096, 0.8);
    for (const NodeCase& c : nodeCases) {
        auto node = c.make();
        EXPECT_TRUE(node->isStarted()) << c.name;
        // A new node counts as started without a call to start(). Comparing the left channel is
        // enough to show that the signal was altered.
        EXPECT_NE(renderThrough(*node, input).left, input.left) << c.name;
        node->bypass();
        EXPECT_FALSE(node->isStarted()) << c.name;
        // The node has just processed the same noise, so this also shows that nothing it still
        // holds, such as a reverb tail, leaks into the bypassed output.
        const Stereo out = renderThrough(*node, input);
        EXPECT_EQ(out.left, input.left) << c.name;
        EXPECT_EQ(out.right, input.right) << c.name;
        node->start();
        EXPECT_TRUE(node->isStarted()) << c.name;
    }
}

TEST(EffectNodeTests, NodesKeepTheDefaultsTheEngineReliesOn) {
    HighPassFilter highPass(nullptr);
    EXPECT_EQ(highPass.cutoffFrequency(), 6900.0f);
    EXPECT_EQ(highPass.resonance(), 0.0f);
    PeakingEqualizer peaking(nullptr);
    EXPECT_EQ(peaking.frequency(), 1000.0f);
    EXPECT_EQ(peaking.gain(), 1.0f);
    EXPECT_FLOAT_EQ(peaking.q(), 0.707f);
    peaking.setQ(2.54f);
    EXPECT_EQ(peaking.q(), 2.0f);
    PeakLimiter limiter(nullptr);
    EXPECT_EQ(limiter.attackTime(), 0.012f);
    EXPECT_EQ(limiter.decayTime(), 0.024f);
    FeedbackDelayNetworkReverb network(nullptr);
    EXPECT_EQ(network.feedback(), 0.6f);
    EXPECT_EQ(network.cutoffFrequency(), 4000.0f);
    EXPECT_EQ(network.balance(), 1.0f);
    AVAudioUnitReverb room(nullptr);
    room.loadFactoryPreset(AVAudioUnitReverbPreset::cathedral);
    EXPECT_EQ(room.factoryPreset(), AVAudioUnitReverbPreset::cathedral);
}

TEST(EffectNodeTests, TheTwoDecayUnitIsRegisteredAndTakesItsParameters) {
    using namespace AudioToolbox;
    AVAudioUnitEffect effect({fourCharCode("aufx"), fourCharCode("rvb2"), fourCharCode("appl"), 0, 0},
                             nullptr);
    // Stops the test here if the lookup failed, since the calls below need a unit.
    ASSERT_NE(effect.audioUnit(), nullptr);
    // A value of 2.5 has an exact float form, so it can be compared for equality after the round
    // trip.
    EXPECT_EQ(AudioUnitSetParameter(effect.audioUnit(), 4, kAudioUnitScope_Global, 0, 2.5f, 0), noErr);
    float value = 0;
    EXPECT_EQ(AudioUnitGetParameter(effect.audioUnit(), 4, kAudioUnitScope_Global, 0, &value), noErr);
    EXPECT_EQ(value, 2.5f);
    // An id the unit does not have and a scope other than the global one are refused with separate
    // error codes.
    EXPECT_EQ(AudioUnitSetParameter(effect.audioUnit(), 7, kAudioUnitScope_Global, 0, 1, 0),
              kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(AudioUnitSetParameter(effect.audioUnit(), 0, 1, 0, 1, 0), kAudioUnitErr_InvalidScope);

    // A subtype nobody registered leaves the node without a unit. It can still be rendered and
    // then acts as a plain pass-through.
    AVAudioUnitEffect unknown({fourCharCode("aufx"), fourCharCode("none"), fourCharCode("appl"), 0, 0},
                              nullptr);
    EXPECT_EQ(unknown.audioUnit(), nullptr);
    const Stereo input = noise(256, 0.5);
    EXPECT_EQ(renderThrough(unknown, input).left, input.left);
}
