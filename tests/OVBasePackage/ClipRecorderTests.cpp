/*
 * Records clips from a playing ramp and checks that each holds exactly the frames of its span. The
 * rig's signal gives each sample a value known from its position, so the expected audio can be
 * computed once the engine sample of position 0 is known; base holds it. A test normally starts
 * the recorder, adds clips with recordClip, plays the rig forward, and then looks at what the
 * handlers stored. The last test does this with real threads, while the others drive playback step
 * by step.
 */
#include "TimingTestRig.h"

#include "OVBasePackage/Timing/ClipRecorder.h"

#include "Foundation/AppFolders.h"
#include "Foundation/DispatchQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>

using namespace OVBasePackage;
using AudioGraph::AudioTime;

namespace {

constexpr double rate = TimingTestRig::rate;

// What one clip's handler received.
struct Outcome {
    int calls = 0;
    std::optional<ClipRecording> clip;
    std::optional<Foundation::Error> error;
    std::filesystem::path copy; // the clip's audio, copied before the handler returned
};

// A recorder on the rig's player, started at the player's next cycle.
struct RecorderTest : ::testing::Test {
    TimingTestRig rig;
    // Declared after the rig because it is made from the rig's player, and therefore destroyed
    // before it.
    std::shared_ptr<ClipRecorder> recorder = ClipRecorder::make(rig.player);
    int64_t base = 0; // the engine sample at position 0

    void startRecorder() {
        rig.play(TimingTestRig::cycleFrames);
        recorder->start();
        ASSERT_TRUE(recorder->isStarted());
        // Expected audio is looked up by engine sample, so each test adds base to a clip's own
        // frame numbers.
        base = recorder->audioTime(0)->sampleTime;
    }

    // A clip of the positions of frames [from, to) after position 0, its outcome kept in `outcome`.
    bool record(Outcome& outcome, int64_t from, int64_t to, ClipRecorder::TapHandler tap = nullptr) {
        // The name comes from the span, so two clips of one test need different spans: copy_file
        // fails if its target exists.
        const auto copy = rig.folder / ("clip-" + std::to_string(from) + "-" + std::to_string(to) + ".caf");
        // Converts frames to seconds: a clip from 300 to 1000 starts at 300 / rate and lasts 700 /
        // rate.
        return recorder->recordClip(double(from) / rate, double(to - from) / rate, std::move(tap),
                                    [&outcome, copy](const ClipRecordingResult& result) {
                                        ++outcome.calls;
                                        if (const auto* clip = std::get_if<ClipRecording>(&result)) {
                                            outcome.clip = *clip;
                                            std::filesystem::copy_file(clip->url.path(), copy);
                                            outcome.copy = copy;
                                        } else {
                                            outcome.error = std::get<Foundation::Error>(result);
                                        }
                                    });
    }
};

// False as well when the clip succeeded or its handler has not run.
bool isError(const Outcome& outcome, ClipRecordingError which) {
    return outcome.error && isClipRecordingError(*outcome.error, which);
}

} // namespace

TEST_F(RecorderTest, ClipsHoldExactlyTheFramesOfTheirSpansWhereverTheyFallInTheTapsBuffers) {
    startRecorder();
    // The spans below count from base, so they meet buffer boundaries as their names say only if
    // base lies on one itself. The tap delivers 256 frames at a time: 266 to 456 falls between 256
    // and 512, while 1024 and 2048 are both multiples.
    ASSERT_EQ(base % TimingTestRig::cycleFrames, 0);
    const int64_t end = TimingTestRig::rampFrames - base; // the ramp's end, after position 0
    const struct {
        const char* span;
        int64_t from, to;
    } cases[] = {
        {"inside one buffer", 266, 456},
        {"across buffers", 1000, 4000},
        {"on buffer boundaries", 1024, 2048},
        {"to the file's end", end - 1500, end},
        {"past the file's end", end - 100, end + 300},
    };
    // Sized before recording starts. The handlers keep references to the elements, which a growing
    // vector would invalidate.
    std::vector<Outcome> outcomes(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        ASSERT_TRUE(record(outcomes[i], cases[i].from, cases[i].to)) << cases[i].span;
    EXPECT_TRUE(recorder->isRecording());
    // The last clip ends 300 frames after the ramp, so playback has to run on beyond the ramp's
    // own length.
    rig.play(TimingTestRig::rampFrames + 2048);
    TestSupport::runUntilIdle();
    EXPECT_FALSE(recorder->isRecording());

    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const auto& outcome = outcomes[i];
        SCOPED_TRACE(c.span);
        ASSERT_EQ(outcome.calls, 1);
        ASSERT_TRUE(outcome.clip);
        EXPECT_DOUBLE_EQ(outcome.clip->startTime, double(c.from) / rate);
        // This also holds for the clip past the file's end, which keeps its full 400 frames
        // instead of being cut at the ramp's last one.
        EXPECT_DOUBLE_EQ(outcome.clip->duration, double(c.to - c.from) / rate);
        EXPECT_EQ(outcome.clip->url.pathExtension(), "caf");
        EXPECT_EQ(std::filesystem::path(outcome.clip->url.path()).parent_path(),
                  Foundation::temporaryFolder());
        EXPECT_FALSE(std::filesystem::exists(outcome.clip->url.path())) << "deleted once handled";
        EXPECT_EQ(TestSupport::runCommand("soxi -b " + TestSupport::shellQuoted(outcome.copy)).output,
                  "16\n");
        EXPECT_EQ(TestSupport::runCommand("soxi -r " + TestSupport::shellQuoted(outcome.copy)).output,
                  "44100\n");
        // An exact match: one frame too early, too late, lost or repeated would shift the ramp and
        // fail.
        EXPECT_EQ(TimingTestRig::soxSamples(outcome.copy),
                  TimingTestRig::rampSamples(base + c.from, base + c.to));
    }
}

TEST_F(RecorderTest, EachPieceReachesTheClipsTapWithTheTimeOfItsFirstFrame) {
    startRecorder();
    std::vector<std::pair<int64_t, uint32_t>> pieces; // first sample, frames
    Outcome outcome;
    ASSERT_TRUE(record(outcome, 300, 1000, [&](const AVFoundation::AVAudioPCMBuffer& buffer, AudioTime time) {
        // Ties the reported time to the audio: the first sample must be the ramp's value at that
        // time, scaled from a 16-bit integer to a float.
        EXPECT_EQ(buffer.channelData(0)[0], float(TimingTestRig::leftRamp(time.sampleTime)) / 32768.0f);
        pieces.emplace_back(time.sampleTime, buffer.frameLength());
    }));
    rig.play(4096);
    // Handlers run while the rig plays, so the clip is complete here without running the main
    // queue.
    ASSERT_TRUE(outcome.clip);
    ASSERT_EQ(pieces.size(), 3u); // 212 + 256 + 232 frames
    // Each piece must begin where the previous one ended. With boundaries at 512 and 768, the clip
    // splits into 300 to 512, 512 to 768 and 768 to 1000.
    int64_t next = base + 300;
    for (const auto& [first, frames] : pieces) {
        EXPECT_EQ(first, next);
        next += frames;
    }
    EXPECT_EQ(next, base + 1000);
}

TEST_F(RecorderTest, StopRecordingCompletesOnceOnTheMainQueueAfterTheLastClipsHandler) {
    startRecorder();
    std::vector<std::string> events;
    // Ten seconds is far longer than the test plays, so it is stopRecording that ends these clips.
    // Their new end is 8192, which leaves 8192 - 1000 = 7192 frames for the first.
    for (const int64_t from : {1000, 2000, 3000}) {
        ASSERT_TRUE(recorder->recordClip(
            from / rate, 10, nullptr, [&events, from](const ClipRecordingResult& result) {
                const auto* clip = std::get_if<ClipRecording>(&result);
                events.push_back("clip " + std::to_string(from) + " " +
                                 (clip ? std::to_string(std::lround(clip->duration * rate)) : "none"));
            }));
    }
    rig.play(4096);
    recorder->stopRecording(8192 / rate, [&] { events.push_back("completed"); });
    rig.play(16384);
    EXPECT_EQ(events, (std::vector<std::string>{"clip 1000 7192", "clip 2000 6192", "clip 3000 5192"}))
        << "the completion waits for the main queue";
    TestSupport::runUntilIdle();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events.back(), "completed");
    // More playback and another run of the queue would expose a second completion.
    rig.play(4096);
    TestSupport::runUntilIdle();
    EXPECT_EQ(events.size(), 4u);

    int completions = 0;
    // No clip is left to wait for, so the callback runs before stopRecording returns.
    recorder->stopRecording(std::nullopt, [&] { ++completions; });
    EXPECT_EQ(completions, 1) << "with no clip the completion runs at once";
}

TEST_F(RecorderTest, AClipWhoseEndIsMovedBeforeItsStartEndsEmptyAndTheCompletionStillRuns) {
    startRecorder();
    Outcome early, late;
    ASSERT_TRUE(record(early, 1000, 3000));
    ASSERT_TRUE(record(late, 20000, 30000));
    rig.play(2048);
    bool completed = false;
    // The new end of 2000 cuts the early clip to 2000 - 1000 = 1000 frames. The late clip would
    // start at 20000, after that end, so it has no frames and gets an error, yet it must not hold
    // up the completion.
    recorder->stopRecording(2000 / rate, [&] { completed = true; });
    rig.play(8192);
    TestSupport::runUntilIdle();
    ASSERT_TRUE(early.clip);
    EXPECT_EQ(std::lround(early.clip->duration * rate), 1000);
    EXPECT_TRUE(isError(late, ClipRecordingError::clipIsEmpty));
    EXPECT_EQ(late.error->localizedDescription, "Clip is empty");
    EXPECT_TRUE(completed);
}

TEST_F(RecorderTest, RecordClipRefusesSpansThatCannotBeRecorded) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    recorder->setPosition(5);
    const struct {
        double time, duration;
    } cases[] = {{-1, 1}, {0, 0}, {1, -1}, {nan, 1}, {1, nan}, {1, infinity}, {1, 2}, {3, 2}};
    for (const auto& c : cases) {
        Foundation::Error error;
        EXPECT_FALSE(recorder->recordClip(
            c.time, c.duration, nullptr, [](const ClipRecordingResult&) {}, &error))
            << c.time << " + " << c.duration;
        EXPECT_TRUE(isClipRecordingError(error, ClipRecordingError::invalidParameters));
        EXPECT_EQ(error.localizedDescription, "Invalid Parameters");
    }
    EXPECT_FALSE(recorder->isRecording());
    // Starting before the position is allowed: this clip begins at 4 but ends at 5.5, so part of
    // it still lies ahead.
    EXPECT_TRUE(recorder->recordClip(4, 1.5, nullptr, [](const ClipRecordingResult&) {}));
    EXPECT_TRUE(recorder->isRecording());
}

TEST_F(RecorderTest, AStartEndsClipsAlreadyPassedAndAStopEndsEveryClipWithWhatItHolds) {
    Outcome passed, holding, waiting;
    recorder->setPosition(2);
    // Accepted because position 2 is before its end. Moving to 3 then puts the whole span in the
    // past, and start() reports that at once.
    ASSERT_TRUE(record(passed, int64_t(2.5 * rate), int64_t(3 * rate)));
    recorder->setPosition(3);
    rig.play(TimingTestRig::cycleFrames);
    recorder->start();
    EXPECT_EQ(passed.calls, 1);
    EXPECT_TRUE(isError(passed, ClipRecordingError::timingError));
    EXPECT_EQ(passed.error->localizedDescription, "Timing Error");
    // The recorder starts at position 3 here, so position 0 is found by counting three seconds of
    // frames back from it.
    base = recorder->audioTime(3)->sampleTime - int64_t(3 * rate);

    // When stop() comes, this clip has begun but not finished, while the next one, at 5 seconds,
    // has not been reached. The first keeps its audio; the second is empty.
    ASSERT_TRUE(record(holding, int64_t(3 * rate) + 100, int64_t(4 * rate)));
    ASSERT_TRUE(record(waiting, int64_t(5 * rate), int64_t(6 * rate)));
    rig.play(4096);
    int completions = 0;
    recorder->stop([&] { ++completions; });
    EXPECT_FALSE(recorder->isStarted());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(completions, 2) << "after each clip";
    ASSERT_TRUE(holding.clip);
    const int64_t first = base + int64_t(3 * rate) + 100;
    const auto samples = TimingTestRig::soxSamples(holding.copy);
    // How far the recording got depends on when the stop takes effect, so the length comes from
    // the clip itself: two samples per frame. The check below sets a lower bound of 3000 frames.
    EXPECT_EQ(samples, TimingTestRig::rampSamples(first, first + int64_t(samples.size() / 2)));
    EXPECT_GT(samples.size(), 2u * 3000);
    EXPECT_TRUE(isError(waiting, ClipRecordingError::clipIsEmpty));
    // Playing on after the stop must not bring either clip to its handler again.
    rig.play(4096);
    EXPECT_EQ(holding.calls, 1);
    EXPECT_EQ(waiting.calls, 1);
}

// The tap's queue cuts clips on its own thread while the main thread adds more and the cycles are
// pulled on a third; every clip still ends once, holding the ramp from where it starts.
TEST(ClipRecorderThreads, RecordsWhileClipsAreAddedFromAnotherThread) {
    TimingTestRig rig(false);
    auto recorder = ClipRecorder::make(rig.player);
    rig.play(TimingTestRig::cycleFrames);
    recorder->start();
    const int64_t base = recorder->audioTime(0)->sampleTime;
    constexpr int clips = 40;
    // Guards recorded, which the handlers fill while another thread may be running.
    std::mutex mutex;
    std::vector<std::pair<ClipRecording, std::vector<int16_t>>> recorded;
    std::atomic<int> handled{0};
    std::atomic<int> added{0};
    constexpr double clipSpacing = 0.02;
    // Fewer frames than the tap's ring holds, so no buffer is dropped however slow its queue is.
    // Pulled cycles run ahead of the clock the clips are placed on, so a cycle waits until every
    // clip starting within it has been added, however the threads are scheduled.
    std::thread cycles([&] {
        for (int i = 0; i < 200; ++i) {
            const double end = double((i + 1) * TimingTestRig::cycleFrames) / rate;
            // Clip i starts at i x 0.02 s. A cycle ending at 0.05 s gives int(2.5) + 1 = 3, so it
            // waits for the clips at 0, 0.02 and 0.04 s. The cap keeps later cycles from waiting
            // for clips that are never added.
            const int needed = std::min(clips, int(end / clipSpacing) + 1);
            while (added < needed)
                std::this_thread::yield();
            rig.device->pull(TimingTestRig::cycleFrames);
        }
    });
    for (int i = 0; i < clips; ++i) {
        const bool accepted =
            recorder->recordClip(i * clipSpacing, 0.03, nullptr, [&, i](const ClipRecordingResult& result) {
                if (const auto* clip = std::get_if<ClipRecording>(&result)) {
                    const auto copy = rig.folder / ("thread-clip-" + std::to_string(i) + ".caf");
                    std::filesystem::copy_file(clip->url.path(), copy);
                    std::lock_guard lock(mutex);
                    recorded.emplace_back(*clip, TimingTestRig::soxSamples(copy));
                }
                // Counts failed clips too, which is why the final check expects the full number
                // here but asks of recorded merely that it is not empty.
                ++handled;
            });
        // Raised after recordClip has returned, so a cycle released by this count finds the clip
        // already in place.
        ++added;
        ASSERT_TRUE(accepted);
        // A clip may already have finished on the other thread by now, hence the alternative.
        EXPECT_TRUE(recorder->isRecording() || handled > 0);
    }
    // The order matters: first no more cycles are pulled, then the tap's queue finishes the
    // buffers it has, and then stop() ends any clip still open. After that the count is final.
    cycles.join();
    Foundation::DispatchQueue::waitForBackgroundWork();
    recorder->stop();
    EXPECT_EQ(handled, clips);
    EXPECT_FALSE(recorder->isRecording());
    std::lock_guard lock(mutex);
    EXPECT_FALSE(recorded.empty());
    for (const auto& [clip, samples] : recorded) {
        // Rounded because seconds times rate may fall just short of a whole frame. The start and
        // length come from the clip's own report, so a clip that ended early is still checked
        // against the right part of the ramp.
        const int64_t first = base + std::llround(clip.startTime * rate);
        EXPECT_EQ(samples, TimingTestRig::rampSamples(first, first + int64_t(samples.size() / 2)));
        EXPECT_EQ(int64_t(samples.size() / 2), std::llround(clip.duration * rate));
    }
}
