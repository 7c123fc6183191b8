/*
 * Opens a folder by walking down from its parent one component at a time, making what is missing
 * and checking each step before going deeper. The first failure is logged, copied to the caller's
 * text if one was given, and ends the walk with an empty result; folders made on the way stay.
 */
#include "Foundation/OwnedFolder.h"

#include "Foundation/Log.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Foundation {

namespace fs = std::filesystem;

namespace {

// Why `folder` is not a usable folder of ours, or nothing when it is.
std::optional<std::string> whyRefused(const fs::path& folder, FolderPrivacy privacy) {
    const mode_t mode = privacy == FolderPrivacy::privateToUser ? 0700 : 0777;
    // An existing entry is no failure yet: the tests below judge what it is.
    if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST)
        return std::string(std::strerror(errno));
    struct stat info {};
    // stat would follow a link and describe its target instead.
    if (::lstat(folder.c_str(), &info) != 0)
        return std::string(std::strerror(errno));
    if (S_ISLNK(info.st_mode))
        return std::string("it is a symbolic link");
    if (!S_ISDIR(info.st_mode))
        return std::string("it is not a folder");
    if (info.st_uid != ::getuid())
        return std::string("it belongs to another user");
    // Comes after the link test because chmod follows links. The mask includes the set-id and
    // sticky bits, so 0750 and 01700 both become 0700.
    if (privacy == FolderPrivacy::privateToUser && (info.st_mode & 07777) != 0700 &&
        ::chmod(folder.c_str(), 0700) != 0)
        return "its mode cannot be made private: " + std::string(std::strerror(errno));
    return std::nullopt;
}

} // namespace

std::optional<fs::path> openOwnedFolder(const fs::path& parent, const fs::path& relative,
                                        FolderPrivacy privacy, std::string* refusal) {
    const auto refuse = [refusal](const fs::path& folder,
                                  const std::string& reason) -> std::optional<fs::path> {
        NSLog("Refusing the folder " + folder.string() + ": " + reason);
        if (refusal)
            *refusal = "The folder \u201C" + folder.string() + "\u201D cannot be used: " + reason + ".";
        return std::nullopt;
    };
    std::error_code ignored;
    fs::create_directories(parent, ignored); // the user's own folder: a failure shows below
    fs::path folder = parent;
    // relative_path() drops a leading slash, since appending an absolute path would replace the
    // parent. "a/b" checks parent/a, then parent/a/b. A trailing slash yields an empty last
    // component, which is refused; an empty path answers the parent unchecked.
    for (const auto& component : relative.relative_path()) {
        if (component.empty() || component == "." || component == "..")
            return refuse(parent / relative, "its name is not plain");
        folder /= component;
        if (const auto reason = whyRefused(folder, privacy))
            return refuse(folder, *reason);
    }
    return folder;
}

bool isOwnedFolder(const fs::path& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

const fs::path& unusableFolder() {
    static const fs::path folder = "/dev/null/velmora-pro-has-no-folder";
    return folder;
}

} // namespace Foundation
