#include "Foundation/FileNameComponent.h"

namespace Foundation {
namespace {

constexpr size_t maximumNameBytes = 200;

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}
bool isUTF8Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

std::string safeFileNameComponent(const std::string& name) {
    std::string safe;
    safe.reserve(name.size());
    for (const unsigned char c : name)
        safe += (c == '/' || isControl(c)) ? '_' : char(c);
    if (safe.size() > maximumNameBytes) {
        size_t cut = maximumNameBytes;
        while (cut > 0 && isUTF8Continuation(static_cast<unsigned char>(safe[cut])))
            --cut;
        safe.resize(cut);
    }
    if (safe == "." || safe == "..")
        return {};
    return safe;
}

} // namespace Foundation
