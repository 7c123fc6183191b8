#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace TestSupport {

// FNV-1a (64 bits) over the exact bit patterns of audio samples, in the order they are added, and
// the number of frames they make: two outputs have the same checksum only when every sample of
// both is the same to the last bit.
class SampleChecksum {
public:
    void add(float sample) {
        uint32_t bits;
        std::memcpy(&bits, &sample, sizeof bits);
        for (int byte = 0; byte < 4; ++byte) {
            hash_ = (hash_ ^ ((bits >> (8 * byte)) & 0xff)) * 0x100000001b3;
        }
    }
    // Frame after frame, channel after channel within each frame.
    void addFrames(const float* left, const float* right, uint64_t frames) {
        for (uint64_t i = 0; i < frames; ++i) {
            add(left[i]);
            add(right[i]);
        }
        frames_ += frames;
    }

    uint64_t value() const { return hash_; }
    uint64_t frames() const { return frames_; }

    // As a table of expected checksums writes it: 0x and sixteen hexadecimal digits.
    static std::string hex(uint64_t value) {
        char text[19];
        std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
        return text;
    }

private:
    uint64_t hash_ = 0xcbf29ce484222325;
    uint64_t frames_ = 0;
};

} // namespace TestSupport
