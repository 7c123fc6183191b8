#include "Foundation/LastResortTemporaryFolder.h"

#include "Foundation/OwnedFolder.h"
#include "Foundation/ProductIdentity.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace Foundation {

namespace fs = std::filesystem;

namespace {

std::mutex& madeMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<fs::path>& made() {
    static std::optional<fs::path> folder;
    return folder;
}

// $TMPDIR when it names a folder by an absolute path, then /tmp.
std::vector<fs::path> systemTemporaryFolders() {
    std::vector<fs::path> folders;
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && tmpdir[0] == '/')
        folders.emplace_back(tmpdir);
    folders.emplace_back("/tmp");
    return folders;
}

std::string prefix() {
    return ProductIdentity::current().identifier + "-";
}

// mkdtemp's six letters and digits.
bool isUniqueSuffix(const std::string& text) {
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) != 0;
           });
}

// The process a left-over folder's name says it was made for; 0 for a folder named before names
// said so, nothing for a name that is none of ours.
std::optional<pid_t> processNamedBy(const std::string& name) {
    const auto ours = prefix();
    if (!name.starts_with(ours))
        return std::nullopt;
    const auto rest = name.substr(ours.size());
    if (isUniqueSuffix(rest))
        return pid_t{0};
    const auto dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || dash > 9 || !isUniqueSuffix(rest.substr(dash + 1)) ||
        rest.find_first_not_of("0123456789") != dash)
        return std::nullopt;
    return pid_t(std::stol(rest.substr(0, dash)));
}

bool isRunning(pid_t process) {
    return ::kill(process, 0) == 0 || errno == EPERM;
}

// Whether nothing has changed in `folder` for an hour: a folder whose name does not say its
// process is taken as left over only then, so that one in use is never taken.
bool isLongUnchanged(const fs::path& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && std::time(nullptr) - info.st_mtime > 3600;
}

} // namespace

std::optional<fs::path> lastResortTemporaryFolder() {
    std::lock_guard lock(madeMutex());
    auto& folder = made();
    if (folder && isOwnedFolder(*folder))
        return folder;
    folder.reset();
    for (const auto& candidate : systemTemporaryFolders()) {
        std::string pattern = (candidate / (prefix() + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) {
            folder = fs::path(pattern);
            return folder;
        }
    }
    return std::nullopt;
}

void removeLastResortTemporaryFolder() {
    std::lock_guard lock(madeMutex());
    auto& folder = made();
    std::error_code ignored;
    if (folder && isOwnedFolder(*folder))
        fs::remove_all(*folder, ignored);
    folder.reset();
}

int removeLeftOverTemporaryFolders() {
    int removed = 0;
    std::set<fs::path> swept;
    for (const auto& parent : systemTemporaryFolders()) {
        std::error_code code;
        if (!swept.insert(fs::weakly_canonical(parent, code)).second)
            continue;
        for (fs::directory_iterator entry(parent, code), end; !code && entry != end; entry.increment(code)) {
            const auto process = processNamedBy(entry->path().filename().string());
            // isOwnedFolder looks at the entry itself: a link is never followed, nor another's taken.
            if (!process || *process == ::getpid() || !isOwnedFolder(entry->path()))
                continue;
            std::error_code failed;
            if (*process == 0 ? isLongUnchanged(entry->path()) && fs::remove(entry->path(), failed)
                              : !isRunning(*process) && fs::remove_all(entry->path(), failed) > 0)
                ++removed;
        }
    }
    return removed;
}

} // namespace Foundation
