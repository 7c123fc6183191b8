#include "UIKit/PrivateFolder.h"

#include "Foundation/AppFolders.h"
#include "Foundation/Log.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace UIKit {

std::optional<std::filesystem::path> privateSharedFolder(const std::string& name) {
    std::filesystem::path base;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        base = runtime;
    else
        base = Foundation::applicationHomeFolder().parent_path();
    const auto folder = base / name;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        Foundation::NSLog("Could not create " + folder.string());
        return std::nullopt;
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 077) != 0) {
        Foundation::NSLog("Refusing unsafe folder " + folder.string());
        return std::nullopt;
    }
    return folder;
}

} // namespace UIKit
