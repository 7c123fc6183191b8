#include "AudioGraph/StereoRing.h"

#include <algorithm>

namespace AudioGraph {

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
    const uint32_t count =
        std::min(frames, capacity_ - uint32_t(written - read_.load(std::memory_order_acquire)));
    for (uint32_t i = 0; i < count; ++i) {
        const size_t slot = (written + i) % capacity_;
        left_[slot] = left[i];
        right_[slot] = right[i];
    }
    written_.store(written + count, std::memory_order_release);
    return count;
}

uint32_t StereoRing::read(float* left, float* right, uint32_t frames) {
    const uint64_t done = read_.load(std::memory_order_relaxed);
    const uint32_t count = std::min(frames, uint32_t(written_.load(std::memory_order_acquire) - done));
    for (uint32_t i = 0; i < count; ++i) {
        const size_t slot = (done + i) % capacity_;
        left[i] = left_[slot];
        right[i] = right_[slot];
    }
    read_.store(done + count, std::memory_order_release);
    return count;
}

} // namespace AudioGraph
