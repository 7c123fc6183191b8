#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Foundation {

enum class QualityOfService { userInteractive, userInitiated, utility, background, defaultQoS };

// Work handed between threads goes through these queues only.
//  - main(): the main run loop.
//  - global(qos): concurrent, backed by one shared thread pool.
//  - DispatchQueue(label): serial; tasks run one at a time, in order, on pool threads.
// Delays are measured on the current Clock: asyncAfter parks the task on the main run loop's
// timeline and hands it to its queue when due.
class DispatchQueue {
public:
    using Task = std::function<void()>;

    static DispatchQueue& main();
    static DispatchQueue& global(QualityOfService qos = QualityOfService::defaultQoS);
    explicit DispatchQueue(std::string label);
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    const std::string& label() const;
    void async(Task task);
    void asyncAfter(double seconds, Task task);
    // Runs `task` on this queue and waits for it. On the main queue from the main thread it runs
    // at once.
    void sync(const Task& task);

    // Tests: run every global and serial task on the posting thread, at once.
    static void setRunsBackgroundWorkInline(bool inlineWork);
    static bool runsBackgroundWorkInline();
    // Blocks until the thread pool has no queued or running task.
    static void waitForBackgroundWork();
    // True when the pool has no queued or running task.
    static bool backgroundWorkIdle();

    struct Impl;

private:
    enum class Kind { main, global, serial };
    DispatchQueue(Kind kind, std::string label);
    std::shared_ptr<Impl> impl_;
};

} // namespace Foundation
