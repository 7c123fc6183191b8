#pragma once

#include "Foundation/Error.h"
#include "Foundation/URL.h"

#include <optional>
#include <string>

namespace VelmoraPro {

// "Caches/workfolder" of the Library: it holds at most one file, the work copy of the file the
// main screen works on, under that file's own name, so the next launch can reopen it.
//
// A new file's copy waits, hidden, until the file has loaded, so a load that fails at any step (the
// copy itself included) leaves the work copy of the file before as it was.
namespace WorkFolder {

// The folder, created when missing; nothing when there is no Library folder.
std::optional<Foundation::URL> location();

// Copies `source` to wait until it is kept and answers the absolute string it will have as the
// work copy; a copy that waited from before is dropped. When `source` is already the work copy
// nothing is copied. Nothing when the copy fails (`error` says why); the work copy stays as it is.
std::optional<std::string> copyIn(const Foundation::URL& source, Foundation::Error* error = nullptr);

// The copy that waits becomes the only work copy; false when none waits.
bool keepCopiedIn();

// The copy that waits goes; the work copy stays as it is.
void dropCopiedIn();

// Removes every file of the folder, a copy that waits too; a file that cannot be removed is
// logged and skipped.
void clear();

// The work copy left by an earlier run, if any.
std::optional<Foundation::URL> lastFile();

} // namespace WorkFolder
} // namespace VelmoraPro
