#pragma once

#include "Foundation/Error.h"
#include "Foundation/URL.h"

#include <optional>
#include <string>

// Putting a file into a folder without replacing anything there: under the name asked for or,
// while an item holds that name, the first free of "Name (2).ext", "Name (3).ext" … Each name is
// taken by a copy or move that itself refuses an existing destination, so even an item that
// appears meanwhile is never replaced; it only moves the file on to the next name.
namespace Foundation {

// Copies `file` into `folder` as `name` or the first free variant of it and returns where the copy
// went; nothing, with the system's reason in `error`, when it cannot be placed. Blocks while the
// file is copied.
std::optional<URL> copyUnderFreeName(const URL& file, const URL& folder, const std::string& name,
                                     Error* error = nullptr);

// The same for a move (a copy and a removal across file systems).
std::optional<URL> moveUnderFreeName(const URL& file, const URL& folder, const std::string& name,
                                     Error* error = nullptr);

} // namespace Foundation
