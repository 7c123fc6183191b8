#pragma once

#include <cstddef>
#include <string>

namespace Foundation {

// Names from outside (a song's title, a file name that came with a hand-off) cut down to one safe
// file-name component: path separators and control characters become "_", and the name is cut, at
// a character boundary, to `maximumBytes` so that a suffix and an extension still fit within the
// 255 bytes every file system takes. Empty when nothing usable is left (an empty name, "." or "..").
inline constexpr std::size_t maximumFileNameComponentBytes = 200;
std::string safeFileNameComponent(const std::string& name,
                                  std::size_t maximumBytes = maximumFileNameComponentBytes);

} // namespace Foundation
