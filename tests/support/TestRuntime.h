#pragma once

#include "Foundation/Clock.h"

#include <memory>

namespace TestSupport {

// The runtime a test runs on: a manual clock, the calling thread as the main thread, an empty main
// run loop, and (optionally) background queues that run inline. Restores the system clock when
// it goes away.
class TestRuntime {
public:
    explicit TestRuntime(bool inlineBackgroundWork = false);
    ~TestRuntime();
    TestRuntime(const TestRuntime&) = delete;
    TestRuntime& operator=(const TestRuntime&) = delete;

    Foundation::ManualClock& clock() { return *clock_; }

private:
    std::shared_ptr<Foundation::ManualClock> clock_;
};

// Runs every task that is due now on the main run loop, waiting for background queues in between,
// until neither has anything left to do. Time does not move.
void runUntilIdle();
// Moves the manual clock forward by `seconds`, running each task at its own due time, in order.
void advance(double seconds);

} // namespace TestSupport
