/*
 * Recognises bidirectional controls directly from their UTF-8 bytes and writes a found one out in
 * plain ASCII. The reported length lets a caller step over the control after replacing it.
 */
#include "OVBasePackage/Transcription/BidiControls.h"

#include <cstdio>

namespace OVBasePackage {

std::optional<BidiControl> bidiControlAt(std::string_view text, size_t at) {
    const auto byte = [&](size_t offset) {
        return at + offset < text.size() ? static_cast<unsigned char>(text[at + offset]) : 0;
    };
    if (byte(0) == 0xD8 && byte(1) == 0x9C)
        return BidiControl{0x061C, 2};
    if (byte(0) != 0xE2 || (byte(1) != 0x80 && byte(1) != 0x81))
        return std::nullopt;
    // E2 80 AE gives 0x2000 | 0 | 0x2E = U+202E; E2 81 A6 gives 0x2000 | 0x40 | 0x26 = U+2066.
    const char32_t codePoint = 0x2000 | ((byte(1) & 0x0F) << 6) | (byte(2) & 0x3F);
    const bool isControl = codePoint == 0x200E || codePoint == 0x200F ||
                           (codePoint >= 0x202A && codePoint <= 0x202E) ||
                           (codePoint >= 0x2066 && codePoint <= 0x2069);
    // The code point drops the third byte's top two bits, so they are checked here; a sequence cut
    // off by the end of the text reads as 0 and fails too.
    if (!isControl || (byte(2) & 0xC0) != 0x80)
        return std::nullopt;
    return BidiControl{codePoint, 3};
}

std::string inertSpelling(const BidiControl& control) {
    char spelling[16];
    std::snprintf(spelling, sizeof spelling, "<U+%04X>", static_cast<unsigned>(control.codePoint));
    return spelling;
}

} // namespace OVBasePackage
