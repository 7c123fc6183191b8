/*
 * Compares two views of the same reverb: what its getters return and what its audio unit reports
 * when a parameter is read back. The mix differs between them, 0 to 1 in the object and 0 to 100
 * in the unit. Construction passes values through as given, while the setters limit them first.
 * Going dry changes only the unit, so the stored mix is there to be restored.
 */
#include "OVBasePackage/Engine/Reverb2.h"

#include <gtest/gtest.h>

using namespace AudioToolbox;
using namespace OVBasePackage;

namespace {

float written(const Reverb2& reverb, AudioUnitParameterID id) {
    auto effect = std::dynamic_pointer_cast<AudioGraph::AVAudioUnitEffect>(reverb.avAudioNode());
    // Starts at a value none of the tests expects, so a read that leaves it untouched can't pass
    // for a real one.
    float value = -1;
    EXPECT_EQ(AudioUnitGetParameter(effect->audioUnit(), id, kAudioUnitScope_Global, 0, &value), noErr);
    return value;
}

Reverb2 applicationReverb(AudioGraph::AVAudioNode::Pointer input = nullptr) {
    return Reverb2(std::move(input), 0.5f, 0, 0.008f, 0.05f, 1, 0.5f, 1);
}

} // namespace

TEST(Reverb2Tests, InitialiserStoresAndWritesTheValuesUnclamped) {
    auto input = std::make_shared<AudioGraph::AVAudioNode>();
    Reverb2 reverb(input, 0.5f, 0, 0.008f, 0.05f, 1, 0.5f, 0);
    // The setter would raise this 0 to 1, as the cases further down show; the constructor keeps
    // it.
    EXPECT_EQ(reverb.randomizeReflections(), 0.0f);
    EXPECT_EQ(written(reverb, 6), 0.0f);
    EXPECT_EQ(written(reverb, 0), 50.0f);
    EXPECT_EQ(written(reverb, 2), 0.008f);
    EXPECT_TRUE(reverb.isStarted());
    ASSERT_EQ(reverb.connections().size(), 1u);
    EXPECT_EQ(reverb.connections()[0], input);
    ASSERT_NE(std::dynamic_pointer_cast<AudioGraph::AVAudioUnitEffect>(reverb.avAudioNode()), nullptr);
    EXPECT_EQ(reverb.avAudioNode()->inputs(), std::vector<AudioGraph::AVAudioNode::Pointer>{input});
}

TEST(Reverb2Tests, SettersClampStoreAndWrite) {
    Reverb2 reverb = applicationReverb();
    struct Case {
        void (Reverb2::*set)(float);
        float (Reverb2::*get)() const;
        AudioUnitParameterID id;
        float given, stored, writtenValue;
    };
    // Each row gives a value outside the range, then the limit expected in the object and in the
    // unit. A mix of 1.5 is stored as 1 and written as 100.
    const Case cases[] = {
        {&Reverb2::setDryWetMix, &Reverb2::dryWetMix, 0, 1.5f, 1, 100},
        {&Reverb2::setDryWetMix, &Reverb2::dryWetMix, 0, -0.2f, 0, 0},
        {&Reverb2::setGain, &Reverb2::gain, 1, 25, 20, 20},
        {&Reverb2::setMinDelayTime, &Reverb2::minDelayTime, 2, 0, 0.0001f, 0.0001f},
        {&Reverb2::setMaxDelayTime, &Reverb2::maxDelayTime, 3, 2, 1, 1},
        {&Reverb2::setDecayTimeAt0Hz, &Reverb2::decayTimeAt0Hz, 4, 0.0001f, 0.001f, 0.001f},
        {&Reverb2::setDecayTimeAtNyquist, &Reverb2::decayTimeAtNyquist, 5, 30, 20, 20},
        {&Reverb2::setRandomizeReflections, &Reverb2::randomizeReflections, 6, 0, 1, 1},
        {&Reverb2::setRandomizeReflections, &Reverb2::randomizeReflections, 6, 5000, 1000, 1000},
    };
    for (const Case& c : cases) {
        (reverb.*c.set)(c.given);
        EXPECT_EQ((reverb.*c.get)(), c.stored) << c.id << " " << c.given;
        EXPECT_EQ(written(reverb, c.id), c.writtenValue) << c.id << " " << c.given;
    }
}

TEST(Reverb2Tests, StopAndBypassGoDryAndStartOrPlayBringTheMixBack) {
    Reverb2 reverb = applicationReverb();
    reverb.setDryWetMix(0.3f);
    // Runs all four pairings on one object, so each wet call must fully undo the dry one before
    // it.
    for (auto dry : {&Reverb2::stop, &Reverb2::bypass}) {
        for (auto wet : {&Reverb2::start, &Reverb2::play}) {
            (reverb.*dry)();
            EXPECT_EQ(written(reverb, 0), 0.0f);
            EXPECT_EQ(reverb.dryWetMix(), 0.3f);
            // Going dry doesn't count as stopping: the flag stays true until setIsStarted changes
            // it.
            EXPECT_TRUE(reverb.isStarted());
            (reverb.*wet)();
            EXPECT_FLOAT_EQ(written(reverb, 0), 30.0f);
        }
    }
    reverb.stop();
    reverb.setDryWetMix(0.6f); // a new mix while dry is heard at once
    EXPECT_FLOAT_EQ(written(reverb, 0), 60.0f);
    reverb.setIsStarted(false);
    EXPECT_FALSE(reverb.isStarted());
}
