/*
 * Passes stereo frames from one writing thread to one reading thread. written_ and read_ are
 * running totals: their difference is the number of frames waiting, and each modulo capacity_
 * gives a slot. Each side stores its own total with release after copying, so the other side's
 * acquire load sees finished samples or slots that are free again.
 */
#include "AudioGraph/StereoRing.h"

#include <algorithm>

namespace AudioGraph {

// A run of frames through the ring's storage from `slot` on, in at most two pieces: up to the end
// of the storage, then from its start.
void StereoRing::copyIn(const float* from, float* storage, uint32_t slot, uint32_t frames) const {
    // With capacity 8 and slot 6, 5 frames go 2 to slots 6 and 7 and 3 to slots 0 to 2.
    const uint32_t first = std::min(frames, capacity_ - slot);
    std::copy_n(from, first, storage + slot);
    std::copy_n(from + first, frames - first, storage);
}

void StereoRing::copyOut(const float* storage, uint32_t slot, float* to, uint32_t frames) const {
    const uint32_t first = std::min(frames, capacity_ - slot);
    std::copy_n(storage + slot, first, to);
    std::copy_n(storage, frames - first, to + first);
}

// At least one frame, since write() and read() take a remainder by capacity_.
StereoRing::StereoRing(uint32_t capacityFrames)
    : capacity_(std::max(1u, capacityFrames)), left_(capacity_), right_(capacity_) {}

uint32_t StereoRing::available() const {
    return uint32_t(written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire));
}

uint32_t StereoRing::space() const {
    return capacity_ - available();
}

uint32_t StereoRing::write(const float* left, const float* right, uint32_t frames) {
    const uint64_t written = written_.load(std::memory_order_relaxed);
    // Unread frames are never overwritten: with capacity 8, 13 written and 7 read, 6 are waiting,
    // so at most 2 more go in, from slot 5.
    const uint32_t count =
        std::min(frames, capacity_ - uint32_t(written - read_.load(std::memory_order_acquire)));
    copyIn(left, left_.data(), uint32_t(written % capacity_), count);
    copyIn(right, right_.data(), uint32_t(written % capacity_), count);
    written_.store(written + count, std::memory_order_release);
    return count;
}

uint32_t StereoRing::read(float* left, float* right, uint32_t frames) {
    const uint64_t done = read_.load(std::memory_order_relaxed);
    // An empty ring gives 0, and the caller's buffers beyond `count` are left as they were.
    const uint32_t count = std::min(frames, uint32_t(written_.load(std::memory_order_acquire) - done));
    copyOut(left_.data(), uint32_t(done % capacity_), left, count);
    copyOut(right_.data(), uint32_t(done % capacity_), right, count);
    read_.store(done + count, std::memory_order_release);
    return count;
}

} // namespace AudioGraph
