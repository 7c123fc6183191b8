#pragma once

#include "Foundation/URL.h"

#include <optional>
#include <string>

namespace VelmoraPro {

// "Caches/workfolder" of the Library: it holds at most one file, the work copy of the file the
// main screen works on, under that file's own name, so the next launch can reopen it.
namespace WorkFolder {

// The folder, created when missing; nothing when there is no Library folder.
std::optional<Foundation::URL> location();

// Makes `source` the only work copy and answers the absolute string of the copy. When `source` is
// already the work copy nothing is copied. Nothing when the copy fails.
std::optional<std::string> copyIn(const Foundation::URL& source);

// Removes every file of the folder; a file that cannot be removed is logged and skipped.
void clear();

// The work copy left by an earlier run, if any.
std::optional<Foundation::URL> lastFile();

} // namespace WorkFolder
} // namespace VelmoraPro
