#pragma once

#include "Foundation/RunLoop.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace TestSupport {

namespace detail {

// Waits until `done` holds, for at most `boundSeconds` of real time, waking on every post to the main
// queue and every few milliseconds (for conditions that other threads change without a post). With
// `runTasks`, the main queue's due tasks run in between. The clock does not move.
inline bool waitOnMainQueue(const std::function<bool()>& done, double boundSeconds, bool runTasks) {
    auto& loop = Foundation::RunLoop::main();
    // Shared with the wake handler: a thread that posts may have taken its copy of the handler just
    // before this wait ends, and call it afterwards.
    struct Signal {
        std::mutex mutex;
        std::condition_variable posted;
        bool wasPosted = false;
    };
    const auto signal = std::make_shared<Signal>();
    loop.setWakeHandler([signal] {
        std::lock_guard lock(signal->mutex);
        signal->wasPosted = true;
        signal->posted.notify_one();
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundSeconds);
    bool reached = false;
    for (;;) {
        if (runTasks) {
            loop.runDueTasks();
        }
        if (done()) {
            reached = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            break;
        }
        std::unique_lock lock(signal->mutex);
        signal->posted.wait_for(lock, std::chrono::milliseconds(5), [&] { return signal->wasPosted; });
        signal->wasPosted = false;
    }
    loop.setWakeHandler(nullptr);
    return reached;
}

} // namespace detail

// Runs the main queue until `done` holds: for replies that cross a real socket.
inline bool pumpMainQueueUntil(const std::function<bool()>& done, double boundSeconds = 20) {
    return detail::waitOnMainQueue(done, boundSeconds, true);
}

// Waits, without running it, until another thread has posted a task that is due now on the main queue.
// With the clock standing still and the queue drained, that task is the next reply from the network.
inline bool waitForPostedTask(double boundSeconds = 20) {
    return detail::waitOnMainQueue([] { return Foundation::RunLoop::main().hasDueTasks(); }, boundSeconds,
                                   false);
}

} // namespace TestSupport
