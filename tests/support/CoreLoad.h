#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace TestSupport {

// Keeps every core of the machine busy with arithmetic while it lives, so work that depends on
// being scheduled in time shows it. The load runs at the lowest priority: whatever waits for a
// core still gets one at once, only later than on an idle machine, so a test under load does not
// take much longer than without it.
class CoreLoad {
public:
    CoreLoad() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i)
            threads_.emplace_back([this] {
                setpriority(PRIO_PROCESS, pid_t(gettid()), 19);
                volatile double sink = 1.0;
                while (!stop_.load(std::memory_order_relaxed))
                    for (int n = 0; n < 4096; ++n)
                        sink = sink * 1.0000001 + 1e-9;
            });
    }
    ~CoreLoad() {
        stop_ = true;
        for (auto& thread : threads_)
            thread.join();
    }
    CoreLoad(const CoreLoad&) = delete;
    CoreLoad& operator=(const CoreLoad&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

} // namespace TestSupport
