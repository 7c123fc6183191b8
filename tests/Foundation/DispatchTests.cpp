/*
 * Tests the main, global and serial queues, timers, the run loop and the manual clock. Tests that
 * build a TestRuntime work on a clock that stands still until the test moves it: runUntilIdle runs
 * what is ready now, while advance moves the time and runs what falls due on the way. The run loop
 * test uses the real clock, and the last test drives a ManualClock of its own from two threads.
 * Callbacks capture locals by reference, so they must have run or been cancelled before the test
 * returns.
 */
#include "Foundation/DispatchQueue.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Timer.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Foundation;
using TestSupport::advance;
using TestSupport::runUntilIdle;

TEST(MainQueue, RunsTasksInPostingOrderAndDelaysOnTheClock) {
    TestSupport::TestRuntime runtime;
    std::vector<std::string> order;
    // The delayed tasks are posted first and the later one before the earlier, so the result can
    // only come from their due times and not from posting order.
    DispatchQueue::main().asyncAfter(0.5, [&] { order.push_back("late"); });
    DispatchQueue::main().asyncAfter(0.2, [&] { order.push_back("early"); });
    DispatchQueue::main().async([&] { order.push_back("first"); });
    DispatchQueue::main().async([&] {
        order.push_back("second");
        DispatchQueue::main().async([&] { order.push_back("posted while running"); });
    });

    // The time does not move here, so both delayed tasks stay queued, while a task posted by a
    // running task is still picked up in the same call.
    runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "posted while running"}));

    // Stops just short of 0.2. The next step lands on 0.2 and the one after it on 0.5, both
    // counted from the time of posting.
    advance(0.199);
    EXPECT_EQ(order.size(), 3u);
    advance(0.001);
    EXPECT_EQ(order.back(), "early");
    advance(0.3);
    EXPECT_EQ(order.back(), "late");
}

TEST(MainQueue, EachDelayedTaskSeesItsOwnDueTime) {
    TestSupport::TestRuntime runtime;
    const double start = runtime.clock().now();
    std::vector<double> seen;
    for (double delay : {0.3, 0.1, 0.2}) {
        DispatchQueue::main().asyncAfter(delay, [&] { seen.push_back(Clock::currentTime() - start); });
    }
    // One long step must pause at each due time: the tasks read 0.1, 0.2 and 0.3 on the clock, not
    // 1.0, and the clock still ends at 1.0.
    advance(1.0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.1, 1e-9);
    EXPECT_NEAR(seen[1], 0.2, 1e-9);
    EXPECT_NEAR(seen[2], 0.3, 1e-9);
    EXPECT_NEAR(runtime.clock().now() - start, 1.0, 1e-9);
}

TEST(GlobalQueue, HandsResultsBackToTheMainQueue) {
    TestSupport::TestRuntime runtime;
    std::atomic<int> ranOffMain{0};
    // A plain int is enough because it is changed only by tasks on the main queue. ranOffMain is
    // raised by several threads at once and has to be atomic.
    int delivered = 0;
    for (int i = 0; i < 16; ++i) {
        DispatchQueue::global(QualityOfService::userInteractive).async([&] {
            if (!isMainThread()) {
                ++ranOffMain;
            }
            DispatchQueue::main().async([&] { ++delivered; });
        });
    }
    // Has to wait for the background tasks and then run what they posted to the main queue, or
    // delivered would fall short of 16.
    runUntilIdle();
    EXPECT_EQ(ranOffMain.load(), 16);
    EXPECT_EQ(delivered, 16);
}

TEST(GlobalQueue, DelayedBackgroundWorkWaitsForTheClock) {
    TestSupport::TestRuntime runtime(/*inlineBackgroundWork=*/true);
    bool ran = false;
    DispatchQueue::global().asyncAfter(1.0, [&] { ran = true; });
    advance(0.9);
    EXPECT_FALSE(ran);
    advance(0.1);
    EXPECT_TRUE(ran);
}

TEST(SerialQueue, RunsOneTaskAtATimeInOrder) {
    TestSupport::TestRuntime runtime;
    DispatchQueue queue("serial");
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 200; ++i) {
        queue.async([&, i] {
            // fetch_add returns the count before the addition, so anything but 0 means another
            // task is between its start and its end. This comes before the mutex, which would
            // otherwise keep tasks apart and hide an overlap.
            if (running.fetch_add(1) != 0) {
                overlapped = true;
            }
            {
                std::lock_guard lock(mutex);
                order.push_back(i);
            }
            running.fetch_sub(1);
        });
    }
    int result = 0;
    // Posted last on a queue that runs in order, so its turn comes after the 200 tasks above.
    queue.sync([&] { result = 42; });
    runUntilIdle();
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(order[i], i);
    }
    EXPECT_EQ(result, 42);
}

TEST(Timer, RepeatsOnItsCadenceUntilInvalidated) {
    TestSupport::TestRuntime runtime;
    const double start = runtime.clock().now();
    std::vector<double> fires;
    auto timer = Timer::scheduledTimer(0.1, true, [&](Timer& t) {
        fires.push_back(Clock::currentTime() - start);
        // Invalidates the timer from inside its own callback. The 2.0 s below have room for about
        // 20 fires, so a count of 5 shows that this call ended them.
        if (fires.size() == 5) {
            t.invalidate();
        }
    });
    EXPECT_NEAR(timer->fireDate() - start, 0.1, 1e-9);
    advance(2.0);
    ASSERT_EQ(fires.size(), 5u);
    for (size_t i = 0; i < fires.size(); ++i) {
        EXPECT_NEAR(fires[i], 0.1 * double(i + 1), 1e-9);
    }
    EXPECT_FALSE(timer->isValid());
}

TEST(Timer, OneShotFiresOnceAndInvalidationBeforeTheFireDateCancels) {
    TestSupport::TestRuntime runtime;
    int oneShot = 0;
    int cancelled = 0;
    auto a = Timer::scheduledTimer(0.5, false, [&](Timer&) { ++oneShot; });
    auto b = Timer::scheduledTimer(0.5, false, [&](Timer&) { ++cancelled; });
    advance(0.25);
    // Both timers are due at 0.5 and this happens at 0.25. The other one becomes invalid by itself
    // once it has fired.
    b->invalidate();
    advance(5.0);
    EXPECT_EQ(oneShot, 1);
    EXPECT_FALSE(a->isValid());
    EXPECT_EQ(cancelled, 0);
}

TEST(Timer, SkipsFireDatesMissedWhileTheMainThreadWasBusy) {
    TestSupport::TestRuntime runtime;
    const double start = runtime.clock().now();
    int fires = 0;
    auto timer = Timer::scheduledTimer(0.1, true, [&](Timer&) { ++fires; });
    // The main thread was stuck for 0.55 s: one late fire, then the cadence resumes at 0.6.
    runtime.clock().setTime(start + 0.55);
    runUntilIdle();
    EXPECT_EQ(fires, 1);
    // The dates 0.1 to 0.5 collapse into one fire. The next date stays on the original grid, 0.6,
    // and is not 0.55 + 0.1 = 0.65.
    EXPECT_NEAR(timer->fireDate() - start, 0.6, 1e-9);
    timer->invalidate();
}

TEST(RunLoop, PlainLoopRunsUntilStopped) {
    // On the real clock: a task posted from another thread wakes the loop, which then stops.
    Clock::setCurrent(nullptr);
    // Tasks left by earlier tests would run in this loop too. This must come before the thread
    // starts, or it could remove the task that stops the loop.
    RunLoop::main().removeAllTasks();
    int ran = 0;
    std::thread poster([&] {
        DispatchQueue::main().asyncAfter(0.01, [&] {
            ++ran;
            RunLoop::main().stop();
        });
    });
    RunLoop::main().run();
    poster.join();
    EXPECT_EQ(ran, 1);
}

TEST(ManualClock, TellsWhenThreadsItPacesHaveDoneWhatFellDue) {
    ManualClock clock(0);
    std::atomic<bool> cancelled{false};
    std::atomic<int> ticks{0};
    // A thread that does one thing every 0.1 s of the clock, like a device rendering blocks.
    std::thread paced([&] {
        // Waits for multiples of 0.1 from the clock's zero, so a late wake-up does not shift later
        // ticks. A false result, after cancelling, ends the loop.
        for (int tick = 1; clock.waitUntil(0.1 * tick, cancelled); ++tick)
            ++ticks;
    });
    ASSERT_TRUE(clock.waitForWaitersAhead(1, 10));
    EXPECT_EQ(ticks, 0);
    // Passes 0.1, 0.2 and 0.3 in one jump. The thread is done when it waits for 0.4, which is
    // ahead of the clock again, so the count is exactly 3.
    clock.setTime(0.35);
    ASSERT_TRUE(clock.waitForWaitersAhead(1, 10));
    EXPECT_EQ(ticks, 3);
    // The flag is set before the waits are interrupted; the other way round, the thread could
    // wake, find it still false and wait again, and join would hang.
    cancelled = true;
    clock.interruptWaits();
    paced.join();
}
