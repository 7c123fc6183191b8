#include "Foundation/DispatchQueue.h"

#include "Foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace Foundation {

namespace {

std::atomic<bool> backgroundInline{false};

// One pool for every global and serial queue. Threads are detached and live for the process.
class ThreadPool {
public:
    static ThreadPool& shared() {
        static ThreadPool* pool = new ThreadPool;
        return *pool;
    }

    void submit(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            ++outstanding_;
            if (idleThreads_ == 0 && threads_ < maxThreads_) {
                ++threads_;
                std::thread([this] { work(); }).detach();
            }
        }
        available_.notify_one();
    }

    void waitUntilIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return outstanding_ == 0; });
    }

    bool idle() {
        std::lock_guard lock(mutex_);
        return outstanding_ == 0;
    }

private:
    ThreadPool() : maxThreads_(std::max(4u, std::thread::hardware_concurrency() * 2)) {}

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idleThreads_;
            available_.wait(lock, [this] { return !tasks_.empty(); });
            --idleThreads_;
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            task = nullptr;
            lock.lock();
            if (--outstanding_ == 0) {
                idle_.notify_all();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable available_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;
    unsigned threads_ = 0;
    unsigned idleThreads_ = 0;
    unsigned long outstanding_ = 0;
    const unsigned maxThreads_;
};

} // namespace

struct DispatchQueue::Impl : std::enable_shared_from_this<DispatchQueue::Impl> {
    Kind kind;
    std::string label;
    // Serial queues only.
    std::mutex mutex;
    std::deque<Task> pending;
    bool draining = false;

    void drain() {
        for (;;) {
            Task task;
            {
                std::lock_guard lock(mutex);
                if (pending.empty()) {
                    draining = false;
                    return;
                }
                task = std::move(pending.front());
                pending.pop_front();
            }
            task();
        }
    }

    void async(Task task) {
        switch (kind) {
        case Kind::main:
            RunLoop::main().post(std::move(task));
            return;
        case Kind::global:
            if (backgroundInline) {
                task();
            } else {
                ThreadPool::shared().submit(std::move(task));
            }
            return;
        case Kind::serial: {
            bool start = false;
            {
                std::lock_guard lock(mutex);
                pending.push_back(std::move(task));
                if (!draining) {
                    draining = true;
                    start = true;
                }
            }
            if (start) {
                if (backgroundInline) {
                    drain();
                } else {
                    ThreadPool::shared().submit([self = shared_from_this()] { self->drain(); });
                }
            }
            return;
        }
        }
    }
};

DispatchQueue::DispatchQueue(Kind kind, std::string label) : impl_(std::make_shared<Impl>()) {
    impl_->kind = kind;
    impl_->label = std::move(label);
}

DispatchQueue::DispatchQueue(std::string label) : DispatchQueue(Kind::serial, std::move(label)) {}
DispatchQueue::~DispatchQueue() = default;

DispatchQueue& DispatchQueue::main() {
    static DispatchQueue* queue = new DispatchQueue(Kind::main, "com.apple.main-thread");
    return *queue;
}

DispatchQueue& DispatchQueue::global(QualityOfService qos) {
    static DispatchQueue* queues[] = {
        new DispatchQueue(Kind::global, "global.userInteractive"),
        new DispatchQueue(Kind::global, "global.userInitiated"),
        new DispatchQueue(Kind::global, "global.utility"),
        new DispatchQueue(Kind::global, "global.background"),
        new DispatchQueue(Kind::global, "global.default"),
    };
    return *queues[static_cast<int>(qos)];
}

const std::string& DispatchQueue::label() const {
    return impl_->label;
}

void DispatchQueue::async(Task task) {
    impl_->async(std::move(task));
}

void DispatchQueue::asyncAfter(double seconds, Task task) {
    if (impl_->kind == Kind::main) {
        RunLoop::main().post(std::move(task), seconds);
        return;
    }
    RunLoop::main().post([impl = impl_, task = std::move(task)]() mutable { impl->async(std::move(task)); },
                         seconds);
}

void DispatchQueue::sync(const Task& task) {
    if (impl_->kind == Kind::main && isMainThread()) {
        task();
        return;
    }
    if (impl_->kind != Kind::main && backgroundInline) {
        task();
        return;
    }
    std::promise<void> done;
    impl_->async([&] {
        task();
        done.set_value();
    });
    done.get_future().wait();
}

void DispatchQueue::setRunsBackgroundWorkInline(bool inlineWork) {
    backgroundInline = inlineWork;
}
bool DispatchQueue::runsBackgroundWorkInline() {
    return backgroundInline;
}
void DispatchQueue::waitForBackgroundWork() {
    ThreadPool::shared().waitUntilIdle();
}
bool DispatchQueue::backgroundWorkIdle() {
    return ThreadPool::shared().idle();
}

} // namespace Foundation
