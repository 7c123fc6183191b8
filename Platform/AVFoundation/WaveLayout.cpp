/*
 * Finds the format fields and the sample data of a RIFF WAVE file by walking its chunk headers,
 * without reading the samples. The walk ends successfully at the first data chunk, which must come
 * after a format chunk. Unknown chunks are skipped, and running out of file gives nothing.
 */
#include "AVFoundation/WaveLayout.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace AVFoundation {
namespace {

// Built byte by byte, so the result does not depend on the machine's byte order: 0x44 0xAC gives
// 0xAC44, or 44100.
uint16_t le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

std::optional<WaveLayout> readWaveLayout(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return std::nullopt;
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;

    unsigned char header[12];
    if (std::fread(header, 1, 12, file.get()) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return std::nullopt;

    WaveLayout layout;
    layout.fileSize = size;
    bool haveFormat = false;
    uint64_t offset = 12;
    while (offset + 8 <= size) {
        unsigned char chunk[8];
        if (std::fseek(file.get(), long(offset), SEEK_SET) != 0 || std::fread(chunk, 1, 8, file.get()) != 8)
            return std::nullopt;
        // Widened to 64 bits so that the offset sums below cannot wrap at 4 GiB.
        const uint64_t chunkSize = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char format[40] = {};
            const size_t wanted = chunkSize < sizeof format ? size_t(chunkSize) : sizeof format;
            if (chunkSize < 16 || std::fread(format, 1, wanted, file.get()) != wanted)
                return std::nullopt;
            layout.formatTag = le16(format);
            layout.channelCount = le16(format + 2);
            layout.sampleRate = le32(format + 4);
            layout.blockAlign = le16(format + 12);
            layout.bitsPerSample = le16(format + 14);
            // The sub-format's tag occupies bytes 24 and 25, so at least 26 bytes must have been
            // read; a shorter chunk keeps 0xFFFE.
            if (layout.formatTag == 0xFFFE && wanted >= 26)
                layout.formatTag = le16(format + 24);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return std::nullopt;
            layout.dataOffset = offset + 8;
            layout.dataSize = chunkSize;
            return layout;
        }
        // Chunks start at even offsets, so an odd size has a padding byte: a 5-byte chunk at 12
        // puts the next at 12 + 8 + 5 + 1 = 26.
        offset += 8 + chunkSize + (chunkSize & 1);
    }
    return std::nullopt;
}

} // namespace AVFoundation
