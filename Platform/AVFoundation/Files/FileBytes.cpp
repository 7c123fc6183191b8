#include "AVFoundation/Files/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace AVFoundation {

std::optional<FileBytes> FileBytes::open(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return std::nullopt;
    }
    return FileBytes(descriptor, uint64_t(status.st_size));
}

FileBytes::FileBytes(FileBytes&& other) noexcept : descriptor_(other.descriptor_), size_(other.size_) {
    other.descriptor_ = -1;
}

FileBytes::~FileBytes() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool FileBytes::read(uint64_t offset, void* into, size_t count) const {
    if (offset > size_ || count > size_ - offset)
        return false;
    auto* bytes = static_cast<char*>(into);
    while (count > 0) {
        const ssize_t got = pread(descriptor_, bytes, count, off_t(offset));
        if (got <= 0)
            return false;
        bytes += got;
        offset += uint64_t(got);
        count -= size_t(got);
    }
    return true;
}

std::optional<uint64_t> FileBytes::bigEndian(uint64_t offset, unsigned width) const {
    unsigned char bytes[8];
    if (width < 1 || width > 8 || !read(offset, bytes, width))
        return std::nullopt;
    uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i)
        value = value << 8 | bytes[i];
    return value;
}

std::optional<uint64_t> FileBytes::littleEndian(uint64_t offset, unsigned width) const {
    unsigned char bytes[8];
    if (width < 1 || width > 8 || !read(offset, bytes, width))
        return std::nullopt;
    uint64_t value = 0;
    for (unsigned i = width; i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

bool FileBytes::hasTag(uint64_t offset, std::string_view tag) const {
    char bytes[16];
    if (tag.size() > sizeof bytes || !read(offset, bytes, tag.size()))
        return false;
    return std::memcmp(bytes, tag.data(), tag.size()) == 0;
}

} // namespace AVFoundation
