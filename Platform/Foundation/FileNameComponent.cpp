/*
 * Turns an arbitrary string into one file-name component by replacing bytes singly, then trimming
 * an overlong result.
 */
#include "Foundation/FileNameComponent.h"

#include <algorithm>

namespace Foundation {
namespace {

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}
bool isUTF8Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

std::string safeFileNameComponent(const std::string& name, std::size_t maximumBytes) {
    std::string safe;
    safe.reserve(std::min(name.size(), maximumBytes + 1));
    for (const unsigned char c : name) {
        // One byte past the limit is enough to show that the name is too long.
        if (safe.size() > maximumBytes)
            break;
        safe += (c == '/' || isControl(c)) ? '_' : char(c);
    }
    if (safe.size() > maximumBytes) {
        std::size_t cut = maximumBytes;
        // With a limit of 4, "abcé" has a continuation byte at index 4, so the cut moves back to
        // 3.
        while (cut > 0 && isUTF8Continuation(static_cast<unsigned char>(safe[cut])))
            --cut;
        safe.resize(cut);
    }
    if (safe == "." || safe == "..")
        return {};
    return safe;
}

} // namespace Foundation
