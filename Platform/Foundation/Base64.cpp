/*
 * Converts bytes to base64 text and back, passing three bytes or four characters at a time through
 * one 24-bit number. The decoder refuses line breaks and blanks.
 */
#include "Foundation/Base64.h"

#include <cstring>

namespace Foundation {

namespace {

constexpr const char* base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

std::string base64Encode(std::string_view data) {
    std::string text;
    text.reserve((data.size() + 2) / 3 * 4);
    // Reads past the end give zero bits, which fill up the last group.
    const auto byte = [&](size_t i) { return i < data.size() ? static_cast<unsigned char>(data[i]) : 0u; };
    for (size_t i = 0; i < data.size(); i += 3) {
        // The single byte "M" (0x4D) makes 0x4D0000, whose first two sixes of bits are 19 and 16:
        // "TQ==".
        const unsigned chunk = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        text.push_back(base64Alphabet[(chunk >> 18) & 63]);
        text.push_back(base64Alphabet[(chunk >> 12) & 63]);
        text.push_back(i + 1 < data.size() ? base64Alphabet[(chunk >> 6) & 63] : '=');
        text.push_back(i + 2 < data.size() ? base64Alphabet[chunk & 63] : '=');
    }
    return text;
}

std::optional<Data> base64Decode(const std::string& text) {
    // Empty text passes and decodes to no bytes.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    Data data;
    data.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        unsigned chunk = 0;
        int padding = 0;
        for (size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            unsigned value = 0;
            // "=" counts only in the last two places of the last group, and no letter may follow
            // it: "TQ=A" is refused.
            if (c == '=' && j >= 2 && i + 4 == text.size()) {
                // strchr also finds the terminating zero, so a zero byte in the text has to be
                // excluded by hand.
                ++padding;
            } else if (const char* found = std::strchr(base64Alphabet, c);
                       found && c != '\0' && padding == 0) {
                value = static_cast<unsigned>(found - base64Alphabet);
            } else {
                return std::nullopt;
            }
            chunk = (chunk << 6) | value;
        }
        data.push_back(static_cast<std::uint8_t>(chunk >> 16));
        // "TQ==" has two paddings and yields one byte, "TWE=" has one and yields two.
        if (padding < 2) {
            data.push_back(static_cast<std::uint8_t>(chunk >> 8));
        }
        if (padding < 1) {
            data.push_back(static_cast<std::uint8_t>(chunk));
        }
    }
    return data;
}

} // namespace Foundation
