#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Stereo float frames kept on disk in the order they came, to be read back from the start as
// often as needed. The file has no name from the moment it is opened (it lives in the application's
// temporary folder until it is closed), so nothing of it is left behind, whatever happens.
namespace VelmoraPro {

class FrameSpool {
public:
    FrameSpool() = default;
    ~FrameSpool();
    FrameSpool(const FrameSpool&) = delete;
    FrameSpool& operator=(const FrameSpool&) = delete;

    // Appends `frames` frames of `left` and `right`. False, with the system's reason, when the
    // spool cannot be opened or written.
    bool append(const float* left, const float* right, uint32_t frames, std::string& failure);
    // Starts reading from the first frame.
    bool rewind(std::string& failure);
    // Reads up to `frames` frames into `left` and `right`; answers how many it read (0 at the end).
    uint32_t read(float* left, float* right, uint32_t frames);

private:
    FILE* file_ = nullptr;
    std::vector<float> interleaved_;
};

} // namespace VelmoraPro
