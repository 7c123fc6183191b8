/*
 * Tasks posted from any thread wait in a queue ordered by fire time, and the thread in run() takes
 * out those that are due, then sleeps until the next deadline or a wake-up. A host with its own
 * event loop can instead call runDueTasks() and learn of earlier deadlines through the wake
 * handler. One mutex guards the queue, the handler and the main thread's id; tasks and the handler
 * run outside it, so they may post again.
 */
#include "Foundation/RunLoop.h"

#include "Foundation/Clock.h"

#include <atomic>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace Foundation {

namespace {
struct Entry {
    double fireTime;
    unsigned long long sequence;
    RunLoop::Task task;
};
// priority_queue puts the greatest entry on top, so the comparison is reversed. Equal times keep
// posting order: times 5, 5 and 4 with sequences 0, 1 and 2 run as 2, 0, 1.
struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
        if (a.fireTime != b.fireTime) {
            return a.fireTime > b.fireTime;
        }
        return a.sequence > b.sequence;
    }
};
} // namespace

struct RunLoop::State {
    mutable std::mutex mutex;
    std::priority_queue<Entry, std::vector<Entry>, Later> tasks;
    unsigned long long nextSequence = 0;
    std::function<void()> wakeHandler;
    // The thread that built the loop, until run() or adoptCurrentThread() names another.
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> woken{false};
};

RunLoop::RunLoop() : state_(new State) {}

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop; // lives for the whole process, never destroyed mid-post
    return *loop;
}

void RunLoop::post(Task task, double delaySeconds) {
    // A negative or NaN delay counts as zero.
    const double fireTime = Clock::quantize(Clock::currentTime() + (delaySeconds > 0 ? delaySeconds : 0));
    std::function<void()> wake;
    {
        std::lock_guard lock(state_->mutex);
        // Compared before the push. A task no earlier than the current first leaves the next
        // deadline as it was, so the handler is not called.
        const bool earliest = state_->tasks.empty() || fireTime < state_->tasks.top().fireTime;
        state_->tasks.push(Entry{fireTime, state_->nextSequence++, std::move(task)});
        if (earliest) {
            wake = state_->wakeHandler;
        }
    }
    // Set after the push: run() clears the flag before it reads the queue, so it either sees the
    // new task or finds the flag set and does not sleep through it.
    state_->woken = true;
    Clock::current()->interruptWaits();
    if (wake) {
        wake();
    }
}

std::size_t RunLoop::runDueTasks() {
    std::size_t count = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(state_->mutex);
            // The clock is read again for each task, so work that falls due while earlier tasks
            // run is done in this same call.
            if (state_->tasks.empty() || state_->tasks.top().fireTime > Clock::currentTime()) {
                return count;
            }
            // top() is const, but the order depends only on time and sequence, so moving the task
            // out leaves the heap valid for pop().
            task = std::move(const_cast<Entry&>(state_->tasks.top()).task);
            state_->tasks.pop();
        }
        if (task) {
            task();
        }
        ++count;
    }
}

std::optional<double> RunLoop::nextFireTime() const {
    std::lock_guard lock(state_->mutex);
    if (state_->tasks.empty()) {
        return std::nullopt;
    }
    return state_->tasks.top().fireTime;
}

bool RunLoop::hasDueTasks() const {
    const auto next = nextFireTime();
    return next && *next <= Clock::currentTime();
}

void RunLoop::setWakeHandler(std::function<void()> handler) {
    std::lock_guard lock(state_->mutex);
    state_->wakeHandler = std::move(handler);
}

void RunLoop::run() {
    adoptCurrentThread();
    // Clears any earlier request, so a stop() made before run() does not end it.
    state_->stopRequested = false;
    while (!state_->stopRequested) {
        runDueTasks();
        if (state_->stopRequested) {
            break;
        }
        state_->woken = false;
        const auto next = nextFireTime();
        if (next && *next <= Clock::currentTime()) {
            continue;
        }
        // Wake on the next deadline, a new post or stop(); a far deadline stands in for "none".
        Clock::current()->waitUntil(next.value_or(Clock::currentTime() + 3600.0), state_->woken);
    }
}

void RunLoop::stop() {
    state_->stopRequested = true;
    state_->woken = true;
    Clock::current()->interruptWaits();
}

void RunLoop::adoptCurrentThread() {
    std::lock_guard lock(state_->mutex);
    state_->mainThread = std::this_thread::get_id();
}

bool RunLoop::isMainThread() const {
    std::lock_guard lock(state_->mutex);
    return state_->mainThread == std::this_thread::get_id();
}

void RunLoop::removeAllTasks() {
    // Declared outside the locked block so that it is destroyed after the mutex is released.
    decltype(state_->tasks) dropped;
    {
        std::lock_guard lock(state_->mutex);
        std::swap(dropped, state_->tasks);
    }
    // What the tasks hold goes here, outside the lock: a destructor may post or cancel a task.
}

bool isMainThread() {
    return RunLoop::main().isMainThread();
}

} // namespace Foundation
