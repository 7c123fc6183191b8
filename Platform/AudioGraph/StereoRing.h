#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace AudioGraph {

// A single-producer single-consumer ring of stereo frames; neither side locks, allocates or waits.
class StereoRing {
public:
    explicit StereoRing(uint32_t capacityFrames);

    uint32_t capacity() const { return capacity_; }
    uint32_t available() const; // frames ready to read
    uint32_t space() const;     // frames that can be written
    // Each returns the frames actually moved.
    uint32_t write(const float* left, const float* right, uint32_t frames);
    uint32_t read(float* left, float* right, uint32_t frames);

private:
    void copyIn(const float* from, float* storage, uint32_t slot, uint32_t frames) const;
    void copyOut(const float* storage, uint32_t slot, float* to, uint32_t frames) const;

    uint32_t capacity_;
    std::vector<float> left_, right_;
    alignas(64) std::atomic<uint64_t> written_{0};
    alignas(64) std::atomic<uint64_t> read_{0};
};

} // namespace AudioGraph
