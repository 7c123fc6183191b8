#include "TimingTestRig.h"

#include "OVBasePackage/Timing/ClipRecorder.h"
#include "OVBasePackage/Timing/GNNodeTiming.h"

#include <gtest/gtest.h>

using namespace OVBasePackage;
using AudioGraph::AudioTime;

namespace {

constexpr double rate = TimingTestRig::rate;

// The engine time of the node's next cycle: its last render plus the I/O buffer.
int64_t nextRender(const AudioGraph::AVAudioNode& node) {
    return node.lastRenderTime()->sampleTime +
           std::llround(AudioGraph::AudioSettings::ioBufferDuration() * rate);
}

// A timed object that only counts what is asked of it.
struct CountingTiming : GNNodeTiming {
    using GNNodeTiming::GNNodeTiming;
    void prepare() override { ++prepared; }
    int prepared = 0;
};

} // namespace

TEST(GNNodeTiming, CountsThePositionInTheNodesFramesFromItsStart) {
    TimingTestRig rig;
    GNNodeTiming timing(rig.player);
    EXPECT_TRUE(timing.isNotStarted());
    EXPECT_FALSE(timing.audioTime(1));
    timing.start();
    EXPECT_FALSE(timing.isStarted()) << "the node has not rendered yet";

    rig.play(TimingTestRig::cycleFrames);
    const int64_t zero = nextRender(*rig.player);
    timing.start();
    ASSERT_TRUE(timing.isStarted());
    EXPECT_EQ(timing.audioTime(0)->sampleTime, zero);
    EXPECT_EQ(timing.audioTime(0.5)->sampleTime, zero + 22050);
    EXPECT_DOUBLE_EQ(timing.position(AudioTime{zero + 441, rate}), 0.01);
    rig.play(10 * TimingTestRig::cycleFrames);
    // Now is where the pulled frames end.
    EXPECT_NEAR(timing.currentTime(), double(11 * 256 - zero) / rate, 1e-7); // the clock counts nanoseconds
    timing.start(AudioTime{zero + 100000, rate});
    EXPECT_EQ(timing.audioTime(0)->sampleTime, zero) << "a started timing keeps its start";
}

TEST(GNNodeTiming, StartWithoutATimeResumesFromThePositionSetOrReached) {
    TimingTestRig rig;
    GNNodeTiming timing(rig.player);
    rig.play(TimingTestRig::cycleFrames);
    timing.setPosition(2.5);
    EXPECT_DOUBLE_EQ(timing.currentTime(), 2.5);
    int64_t next = nextRender(*rig.player);
    timing.start();
    EXPECT_DOUBLE_EQ(timing.position(AudioTime{next, rate}), 2.5);

    rig.play(256 * 50);
    timing.stop();
    const double reached = timing.currentTime();
    EXPECT_NEAR(reached, 2.5 + double(256 * 51 - next) / rate, 1e-7);
    rig.play(256 * 10);
    EXPECT_DOUBLE_EQ(timing.currentTime(), reached) << "stopped, the position stays";
    next = nextRender(*rig.player);
    timing.start();
    EXPECT_NEAR(timing.position(AudioTime{next, rate}), reached, 0.5 / rate);
}

TEST(GNNodeTiming, SetPositionStopsAStartedTimingAndAStartAtATimePutsThePositionThere) {
    TimingTestRig rig;
    GNNodeTiming timing(rig.player);
    rig.play(TimingTestRig::cycleFrames);
    timing.start();
    timing.setCurrentTime(7);
    EXPECT_FALSE(timing.isStarted());
    EXPECT_DOUBLE_EQ(timing.currentTime(), 7);

    // A host time alone is placed on the node's clock.
    const AudioTime later = AudioTime::now().offset(1);
    timing.start(later);
    ASSERT_TRUE(timing.isStarted());
    const auto atLater = later.extrapolated(*rig.player->lastRenderTime());
    EXPECT_NEAR(timing.position(*atLater), 7, 1e-9);
    EXPECT_NEAR(timing.position(later), 7, 1e-9);
}

TEST(GNNodeTiming, WithoutItsNodeItCannotStart) {
    TimingTestRig rig;
    auto node = std::make_shared<AudioGraph::AVAudioNode>();
    GNNodeTiming timing(node);
    node.reset();
    rig.play(TimingTestRig::cycleFrames);
    timing.start();
    EXPECT_FALSE(timing.isStarted());
    EXPECT_EQ(timing.node(), nullptr);
}

TEST(GNTiming, SyncStartStartsEveryObjectFromOnePositionAtOneTime) {
    TimingTestRig rig;
    auto first = std::make_shared<CountingTiming>(rig.player);
    auto second = std::make_shared<CountingTiming>(rig.player);
    auto recorder = ClipRecorder::make(rig.player);
    rig.play(TimingTestRig::cycleFrames);
    first->start();
    const AudioTime start = GNTiming::syncStart(*rig.engine, {first, second, recorder}, 1.25);
    EXPECT_EQ(start.sampleTime, nextRender(*rig.player));
    EXPECT_EQ(first->prepared, 1);
    EXPECT_EQ(second->prepared, 1);
    for (const GNTiming* timing :
         std::initializer_list<const GNTiming*>{first.get(), second.get(), recorder.get()}) {
        ASSERT_TRUE(timing->isStarted());
        EXPECT_DOUBLE_EQ(timing->position(start), 1.25);
        EXPECT_DOUBLE_EQ(timing->position(start.offset(0.5)), 1.75);
    }
}

TEST(GNTiming, SynchronizeWithTakesTheOthersPositionAtTheStartTime) {
    TimingTestRig rig;
    GNNodeTiming leader(rig.player);
    GNNodeTiming follower(rig.player);
    rig.play(TimingTestRig::cycleFrames);
    follower.start();
    follower.synchronizeWith(*rig.engine, leader, std::nullopt);
    EXPECT_FALSE(follower.isStarted()) << "the other is stopped";

    leader.setPosition(3);
    leader.start();
    rig.play(4096);
    const AudioTime at{rig.player->lastRenderTime()->sampleTime + 1000, rate};
    follower.synchronizeWith(*rig.engine, leader, at);
    ASSERT_TRUE(follower.isStarted());
    EXPECT_DOUBLE_EQ(follower.position(at), leader.position(at));
    EXPECT_DOUBLE_EQ(follower.position(at.offset(2)), leader.position(at.offset(2)));

    follower.synchronizeWith(*rig.engine, leader, std::nullopt);
    const AudioTime next{nextRender(*rig.player), rate};
    EXPECT_DOUBLE_EQ(follower.position(next), leader.position(next));
}
