#pragma once

#include "Foundation/RunLoop.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace TestSupport {

// Runs the main queue's due tasks until `done` holds, waiting for posts from other threads in between
// (and rechecking `done` every few milliseconds, for conditions that other threads change without a
// post), for at most `boundSeconds` of real time. For replies that cross a real socket; the clock does
// not move.
inline bool pumpMainQueueUntil(const std::function<bool()>& done, double boundSeconds = 20) {
    auto& loop = Foundation::RunLoop::main();
    std::mutex mutex;
    std::condition_variable posted;
    bool wasPosted = false;
    loop.setWakeHandler([&] {
        std::lock_guard lock(mutex);
        wasPosted = true;
        posted.notify_one();
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundSeconds);
    bool reached = false;
    for (;;) {
        loop.runDueTasks();
        if (done()) {
            reached = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            break;
        }
        std::unique_lock lock(mutex);
        posted.wait_for(lock, std::chrono::milliseconds(5), [&] { return wasPosted; });
        wasPosted = false;
    }
    loop.setWakeHandler(nullptr);
    return reached;
}

} // namespace TestSupport
