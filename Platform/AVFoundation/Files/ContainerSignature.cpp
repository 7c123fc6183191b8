/*
 * Identifies an audio container from its leading bytes. Any ID3v2 tags are skipped first, and the
 * tags of the known containers are then looked for at the offset reached, which is returned with
 * the result.
 */
#include "AVFoundation/Files/ContainerSignature.h"

#include <array>
#include <string_view>

namespace AVFoundation {
namespace {

// The explicit length keeps the two zero bytes at the end; without it the view would stop at 14
// bytes.
constexpr std::string_view wave64RiffGUID{"riff\x2E\x91\xCF\x11\xA5\xD6\x28\xDB\x04\xC1\x00\x00", 16};

// The whole length of an ID3v2 tag at `offset` (header, body and footer), or nothing when no tag
// starts there. The body's size is four bytes of seven bits each.
std::optional<uint64_t> id3TagLength(const FileBytes& file, uint64_t offset) {
    std::array<unsigned char, 10> header{};
    if (!file.read(offset, header.data(), header.size()) ||
        std::string_view(reinterpret_cast<char*>(header.data()), 3) != "ID3")
        return std::nullopt;
    if (header[3] == 0xFF || header[4] == 0xFF)
        return std::nullopt;
    uint64_t body = 0;
    for (int i = 6; i < 10; ++i) {
        if (header[size_t(i)] & 0x80)
            return std::nullopt;
        // Each byte adds seven bits: size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the tag is
        // 267 bytes long without a footer.
        body = body << 7 | header[size_t(i)];
    }
    const bool footer = header[5] & 0x10;
    return 10 + body + (footer ? 10 : 0);
}

AudioContainer containerAt(const FileBytes& file, uint64_t start) {
    const auto tagAt = [&](uint64_t offset, std::string_view tag) {
        return file.hasTag(start + offset, tag);
    };
    if ((tagAt(0, "RIFF") || tagAt(0, "RIFX") || tagAt(0, "RF64") || tagAt(0, "BW64")) && tagAt(8, "WAVE"))
        return AudioContainer::wave;
    if (tagAt(0, wave64RiffGUID))
        return AudioContainer::wave64;
    if (tagAt(0, "FORM") && (tagAt(8, "AIFF") || tagAt(8, "AIFC")))
        return AudioContainer::aiff;
    if (tagAt(0, "caff"))
        return AudioContainer::caf;
    if (tagAt(0, "fLaC"))
        return AudioContainer::flac;
    // A box begins with its four-byte size, so its type is at offset 4.
    for (const char* box : {"ftyp", "moov", "mdat", "wide", "free", "skip"})
        if (tagAt(4, box))
            return AudioContainer::mp4;
    return AudioContainer::unknown;
}

} // namespace

ContainerSignature identifyContainer(const FileBytes& file) {
    ContainerSignature signature;
    // Tags may follow one another. Each is at least 10 bytes long, so the offset moves on every
    // time and the loop ends.
    while (const auto tag = id3TagLength(file, signature.start)) {
        // The tag's header was just read at this offset, so the subtraction cannot wrap. On
        // failure the container stays unknown and the problem tells why.
        if (*tag > file.size() - signature.start) {
            signature.problem = "The file is damaged: its ID3 tag runs past the end of the file";
            return signature;
        }
        signature.start += *tag;
    }
    signature.container = containerAt(file, signature.start);
    return signature;
}

} // namespace AVFoundation
