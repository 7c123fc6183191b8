#pragma once

#include <filesystem>
#include <optional>

namespace Foundation {

// The temporary folder of a process whose application home cannot give it one: a private folder of
// its own in the system's temporary folder ($TMPDIR when it names one, else /tmp), made once per
// process. mkdtemp makes it 0700 under a name no one can foresee, "velmora-pro-<pid>-XXXXXX", which
// tells which process it is for.
std::optional<std::filesystem::path> lastResortTemporaryFolder();

// Removes this process's folder, if it made one, with everything in it; at the end of the process.
void removeLastResortTemporaryFolder();

// Removes from the system's temporary folders what earlier processes of ours left there: a folder
// of this user's (never a link) named for a process that no longer runs, with what it holds, and
// an empty one named as before the process was named in it, unchanged for an hour. Answers how
// many went.
int removeLeftOverTemporaryFolders();

} // namespace Foundation
