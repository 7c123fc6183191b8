#include "Velmora_Pro/Export/ExportWork.h"

#include <condition_variable>
#include <mutex>

namespace VelmoraPro::ExportWork {

namespace {

struct Registry {
    std::mutex mutex;
    std::condition_variable finished;
    uint64_t lastStarted = 0;
    uint64_t lastCancelled = 0; // every work up to this one is asked to stop
    int running = 0;
};

Registry& registry() {
    static Registry shared;
    return shared;
}

thread_local const Running* innermost = nullptr;

} // namespace

Running::Running(std::shared_ptr<const ExportCancel> cancel) : outer_(innermost), cancel_(std::move(cancel)) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    id_ = ++r.lastStarted;
    ++r.running;
    innermost = this;
}

Running::~Running() {
    innermost = outer_;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    --r.running;
    r.finished.notify_all();
}

bool isCancelled() {
    if (!innermost)
        return false;
    if (innermost->cancel_ && innermost->cancel_->requested())
        return true;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return innermost->id_ <= r.lastCancelled;
}

bool isAnyRunning() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.running > 0;
}

void cancelAndWait() {
    auto& r = registry();
    std::unique_lock lock(r.mutex);
    r.lastCancelled = r.lastStarted;
    r.finished.wait(lock, [&r] { return r.running == 0; });
}

} // namespace VelmoraPro::ExportWork
