#include "support/TestRuntime.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/RunLoop.h"

#include <stdexcept>

namespace TestSupport {

using Foundation::Clock;
using Foundation::DispatchQueue;
using Foundation::RunLoop;

TestRuntime::TestRuntime(bool inlineBackgroundWork) : clock_(std::make_shared<Foundation::ManualClock>()) {
    DispatchQueue::waitForBackgroundWork();
    RunLoop::main().removeAllTasks();
    RunLoop::main().adoptCurrentThread();
    Clock::setCurrent(clock_);
    DispatchQueue::setRunsBackgroundWorkInline(inlineBackgroundWork);
}

TestRuntime::~TestRuntime() {
    DispatchQueue::waitForBackgroundWork();
    RunLoop::main().removeAllTasks();
    DispatchQueue::setRunsBackgroundWorkInline(false);
    Clock::setCurrent(nullptr);
}

void runUntilIdle() {
    for (int round = 0; round < 1000000; ++round) {
        RunLoop::main().runDueTasks();
        if (!DispatchQueue::backgroundWorkIdle()) {
            DispatchQueue::waitForBackgroundWork();
            continue;
        }
        if (!RunLoop::main().hasDueTasks()) {
            return;
        }
    }
    throw std::runtime_error("runUntilIdle: the main queue never became idle");
}

void advance(double seconds) {
    auto* clock = dynamic_cast<Foundation::ManualClock*>(Clock::current().get());
    if (!clock) {
        throw std::logic_error("advance() needs a TestRuntime");
    }
    const double target = clock->now() + seconds;
    runUntilIdle();
    for (;;) {
        const auto next = RunLoop::main().nextFireTime();
        if (!next || *next > target) {
            break;
        }
        clock->setTime(*next);
        runUntilIdle();
    }
    clock->setTime(target);
    runUntilIdle();
}

} // namespace TestSupport
