#pragma once

#include <string>

namespace Foundation {

// `name` made into one safe file-name component: path separators and control characters become
// "_", and the name is cut (on a character boundary) to 200 bytes, leaving room for a suffix and
// an extension within the usual 255-byte limit. Empty when nothing usable is left (an empty name,
// "." or "..").
std::string safeFileNameComponent(const std::string& name);

} // namespace Foundation
