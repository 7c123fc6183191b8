#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <vector>

namespace AudioGraph {

// A bounded single-producer single-consumer queue of trivially copyable values. push() and pop()
// never lock, allocate or wait, so either side may be the render thread.
template <typename T> class SPSCQueue {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    explicit SPSCQueue(size_t capacity) : slots_(capacity + 1) {}

    bool push(const T& value) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        const size_t next = (tail + 1) % slots_.size();
        if (next == head_.load(std::memory_order_acquire))
            return false;
        slots_[tail] = value;
        tail_.store(next, std::memory_order_release);
        return true;
    }

    std::optional<T> pop() {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire))
            return std::nullopt;
        T value = slots_[head];
        head_.store((head + 1) % slots_.size(), std::memory_order_release);
        return value;
    }

private:
    std::vector<T> slots_;
    alignas(64) std::atomic<size_t> head_{0};
    alignas(64) std::atomic<size_t> tail_{0};
};

} // namespace AudioGraph
