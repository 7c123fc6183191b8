#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace VelmoraExtension {

// Hands values from other threads to the render thread without locks or allocation on the
// render side. The slot holds the newest posted letter; a letter posted over an unread one
// replaces it. The render thread collects the letter and later retires it; retired letters are
// deleted by the next post or reclaim(), never on the render thread.
template <typename T>
class SingleSlotMailbox {
public:
    struct Letter {
        T contents;
        uint64_t stamp = 0;
        Letter* nextRetired = nullptr;
    };

    SingleSlotMailbox() = default;
    SingleSlotMailbox(const SingleSlotMailbox&) = delete;
    SingleSlotMailbox& operator=(const SingleSlotMailbox&) = delete;
    ~SingleSlotMailbox() {
        delete pending_.exchange(nullptr);
        reclaim();
    }

    // Any thread but the render thread.
    void post(T contents, uint64_t stamp) {
        reclaim();
        delete pending_.exchange(new Letter{std::move(contents), stamp, nullptr}, std::memory_order_acq_rel);
    }
    void reclaim() {
        Letter* letter = retired_.exchange(nullptr, std::memory_order_acquire);
        while (letter) {
            Letter* next = letter->nextRetired;
            delete letter;
            letter = next;
        }
    }

    // Render thread: the newest letter, or nullptr when nothing was posted since the last call.
    Letter* collect() { return pending_.exchange(nullptr, std::memory_order_acq_rel); }
    // Render thread: a collected letter that is no longer used.
    void retire(Letter* letter) {
        if (!letter) {
            return;
        }
        letter->nextRetired = retired_.load(std::memory_order_relaxed);
        while (!retired_.compare_exchange_weak(letter->nextRetired, letter, std::memory_order_release,
                                               std::memory_order_relaxed)) {
        }
    }

private:
    static_assert(std::atomic<Letter*>::is_always_lock_free);
    std::atomic<Letter*> pending_{nullptr};
    std::atomic<Letter*> retired_{nullptr};
};

} // namespace VelmoraExtension
