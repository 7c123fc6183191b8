#include "Velmora_Pro/Export/FrameSpool.h"

#include "Foundation/AppFolders.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace VelmoraPro {

FrameSpool::~FrameSpool() {
    if (file_)
        std::fclose(file_);
}

bool FrameSpool::append(const float* left, const float* right, uint32_t frames, std::string& failure) {
    if (!file_) {
        std::string path = Foundation::NSTemporaryDirectory() + "spool-XXXXXX";
        const int descriptor = mkstemp(path.data());
        if (descriptor >= 0) {
            unlink(path.c_str());
            file_ = fdopen(descriptor, "w+b");
            if (!file_)
                close(descriptor);
        }
        if (!file_) {
            failure = std::string("The encoder's copy of the render cannot be kept: ") + std::strerror(errno);
            return false;
        }
    }
    interleaved_.resize(size_t(frames) * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        interleaved_[2 * i] = left[i];
        interleaved_[2 * i + 1] = right[i];
    }
    if (std::fwrite(interleaved_.data(), sizeof(float), interleaved_.size(), file_) != interleaved_.size()) {
        failure = std::string("The encoder's copy of the render cannot be written: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool FrameSpool::rewind(std::string& failure) {
    if (file_ && std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0)
        return true;
    failure = std::string("The encoder's copy of the render cannot be read: ") + std::strerror(errno);
    return false;
}

uint32_t FrameSpool::read(float* left, float* right, uint32_t frames) {
    if (!file_)
        return 0;
    interleaved_.resize(size_t(frames) * 2);
    const auto read = uint32_t(std::fread(interleaved_.data(), 2 * sizeof(float), frames, file_));
    for (uint32_t i = 0; i < read; ++i) {
        left[i] = interleaved_[2 * i];
        right[i] = interleaved_[2 * i + 1];
    }
    return read;
}

} // namespace VelmoraPro
