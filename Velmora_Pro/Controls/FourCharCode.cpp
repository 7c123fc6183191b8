#include "Velmora_Pro/Controls/FourCharCode.h"

#include <cstdio>
#include <cstdlib>

namespace VelmoraPro {

std::string FourCharCode::text() const {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<unsigned char>((value_ >> shift) & 0xFF);
        if (byte == 0)
            break;
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

void FourCharCode::stop(const char* reason) {
    std::fputs(reason, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

} // namespace VelmoraPro
