#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace UIKit {

// A folder `name` for this user's processes to meet in: under $XDG_RUNTIME_DIR, else under the
// cache folder. Created with mode 0700; refused (nothing, and a log line) when it is a symbolic
// link, belongs to someone else or is open to others.
std::optional<std::filesystem::path> privateSharedFolder(const std::string& name);

} // namespace UIKit
