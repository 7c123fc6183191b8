#pragma once

#include <cstddef>
#include <functional>
#include <optional>

namespace Foundation {

// The main run loop: tasks ordered by the time they come due on the current Clock, then by the
// order they were posted. Any thread may post; only the main thread runs tasks.
//
// The application pumps it from the Qt event loop (through the wake handler and runDueTasks());
// a program without a window calls run(); tests drain it with runUntilIdle() and advance().
class RunLoop {
public:
    using Task = std::function<void()>;

    static RunLoop& main();

    // Schedules `task` to run `delaySeconds` from now (0 or less: as soon as possible).
    void post(Task task, double delaySeconds = 0);

    // Runs, in order, every task due by the current time, including tasks posted meanwhile that
    // are already due. Must be called on the main thread. Returns how many tasks ran.
    std::size_t runDueTasks();

    // The fire time of the earliest pending task, if any.
    std::optional<double> nextFireTime() const;
    bool hasDueTasks() const;

    // Called from whichever thread posted, whenever a post may move the next fire time earlier.
    void setWakeHandler(std::function<void()> handler);

    // Pumps tasks on the calling thread (which becomes the main thread) until stop().
    void run();
    void stop();

    // Makes the calling thread the main thread (the first thread to touch the loop is, by default).
    void adoptCurrentThread();
    bool isMainThread() const;

    // Drops every pending task; used when a test tears its runtime down, and at the application's
    // exit.
    void removeAllTasks();

private:
    RunLoop();
    struct State;
    State* state_;
};

bool isMainThread();

} // namespace Foundation
