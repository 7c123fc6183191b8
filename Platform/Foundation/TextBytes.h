#pragma once

#include <cstddef>
#include <string>

namespace Foundation {

// Whether the byte `c` is an ASCII control character (below space, or DEL).
inline bool isControlCharacter(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// `text` cut to at most `maximumBytes`, never inside a UTF-8 character.
inline void cutAtCharacterBoundary(std::string& text, std::size_t maximumBytes) {
    if (text.size() <= maximumBytes)
        return;
    std::size_t cut = maximumBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
}

} // namespace Foundation
