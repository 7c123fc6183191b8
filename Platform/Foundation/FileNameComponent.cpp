#include "Foundation/FileNameComponent.h"

#include "Foundation/TextBytes.h"

#include <algorithm>

namespace Foundation {

std::string safeFileNameComponent(const std::string& name, std::size_t maximumBytes) {
    std::string safe;
    safe.reserve(std::min(name.size(), maximumBytes + 1));
    for (const unsigned char c : name) {
        if (safe.size() > maximumBytes)
            break;
        safe += (c == '/' || isControlCharacter(c)) ? '_' : char(c);
    }
    cutAtCharacterBoundary(safe, maximumBytes);
    if (safe == "." || safe == "..")
        return {};
    return safe;
}

} // namespace Foundation
