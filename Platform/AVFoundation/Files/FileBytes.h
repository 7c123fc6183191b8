#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace AVFoundation {

// Small reads at chosen offsets of a file whose real length is known, so that every size a file
// declares can be checked against what is really there before anything is made from it.
class FileBytes {
public:
    // Nothing when the file cannot be opened or measured.
    static std::optional<FileBytes> open(const std::string& path);
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&&) = delete;
    ~FileBytes();

    uint64_t size() const { return size_; }
    // Whether all `count` bytes from `offset` are in the file (and were read into `into`).
    bool read(uint64_t offset, void* into, size_t count) const;
    // An unsigned integer of `width` bytes (1 to 8) at `offset`, or nothing past the end.
    std::optional<uint64_t> bigEndian(uint64_t offset, unsigned width) const;
    std::optional<uint64_t> littleEndian(uint64_t offset, unsigned width) const;
    // Whether the bytes at `offset` are `tag`.
    bool hasTag(uint64_t offset, std::string_view tag) const;

private:
    FileBytes(int descriptor, uint64_t size) : descriptor_(descriptor), size_(size) {}

    int descriptor_;
    uint64_t size_;
};

} // namespace AVFoundation
