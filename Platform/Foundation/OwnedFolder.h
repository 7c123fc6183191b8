#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Foundation {

// How the application opens every folder of its own: the settings folder, the application home and
// its Library, each cache below it, the temporary folder, the folder in Documents and the folders
// shared between this user's processes. The parent a folder is opened in is the user's (an XDG base,
// the home folder) and is taken as it is; from there down each component is made when missing and
// must be a real folder owned by this user, never a symbolic link, so nothing written into a folder
// of ours can land anywhere else.

enum class FolderPrivacy {
    privateToUser,    // made 0700, and a looser mode is tightened again
    readableByOthers, // made with the process's umask (a folder in Documents)
};

// Opens `relative` below `parent`. Nothing, with one log line naming the folder and the reason, when
// a component is a link, not a folder, someone else's, or cannot be made; `refusal`, when given,
// then receives that sentence ("The folder “…” cannot be used: it is a symbolic link.").
std::optional<std::filesystem::path> openOwnedFolder(const std::filesystem::path& parent,
                                                     const std::filesystem::path& relative,
                                                     FolderPrivacy privacy, std::string* refusal = nullptr);

// Whether `folder` itself is a real folder (not a link to one) owned by this user.
bool isOwnedFolder(const std::filesystem::path& folder);

// What the folder functions answer for a folder of ours that cannot be had: a path below
// /dev/null, where creating, opening and listing anything fails (ENOTDIR) for every user, root
// included, so a caller that does not check fails rather than writing somewhere else.
const std::filesystem::path& unusableFolder();

} // namespace Foundation
