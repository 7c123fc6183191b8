#include "OVBasePackage/Config/OVFileUtilities.h"

#include "AVFoundation/AVAudioFile.h"
#include "Foundation/AppFolders.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Foundation/OwnedFolder.h"

#include <filesystem>
#include <linux/magic.h>
#include <sys/statfs.h>

using Foundation::FileManager;
using Foundation::NSLog;
using Foundation::URL;

namespace OVBasePackage {

namespace {

// The import cache, opened as every folder of ours is; nothing when it cannot be had.
std::optional<URL> importCache() {
    const auto folder = Foundation::appFolder(Foundation::AppFolder::importCache);
    if (!Foundation::isUsable(folder))
        return std::nullopt;
    return URL::fileURL(folder.string(), true);
}

bool isSameFile(const std::string& first, const std::string& second) {
    std::error_code code;
    const auto a = std::filesystem::canonical(first, code);
    if (code) {
        return false;
    }
    const auto b = std::filesystem::canonical(second, code);
    return !code && a == b;
}

// Whether `path` lies on one of the file systems through which the kernel shows its own state
// (processes, devices, settings): their files look regular but are no user's recordings, and
// reading one can hand out secrets, such as a process's environment.
bool isKernelFile(const std::string& path) {
    struct statfs system {};
    if (::statfs(path.c_str(), &system) != 0)
        return true;
    switch (static_cast<unsigned long>(system.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

// Why `source` cannot be taken into the cache under `name`, or nothing when it can.
std::optional<std::string> refusalOf(const URL& source, const std::string& name) {
    if (!source.isFileURL() || name.empty() || name == "." || name == ".." ||
        name.find('/') != std::string::npos) {
        return "The name \u201C" + name + "\u201D is not a file name.";
    }
    std::error_code code;
    if (!std::filesystem::is_regular_file(source.path(), code)) {
        return "\u201C" + source.path() + "\u201D is not a regular file.";
    }
    if (isKernelFile(source.path())) {
        return "\u201C" + source.path() + "\u201D is a file of the system, not of the user.";
    }
    return std::nullopt;
}

// Whether the item at `path` is a symbolic link (a trailing "/" would look through it).
bool isLink(const std::string& path) {
    std::filesystem::path item(path);
    if (!item.has_filename())
        item = item.parent_path();
    std::error_code code;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(item, code));
}

} // namespace

void OVFileUtilities::clearFolder(const URL& folder) {
    FileManager& files = FileManager::defaultManager();
    // A link in place of the folder is never followed: emptying it would empty what it points at.
    if (folder.isFileURL() && isLink(folder.path())) {
        NSLog("OVClearFolder > Not emptied, it is a link: " + folder.absoluteString());
        return;
    }
    const auto items = files.contentsOfDirectory(folder);
    if (!items) {
        NSLog("OVClearFolder > Folder not found: " + folder.absoluteString());
        return;
    }
    for (const URL& item : *items) {
        if (!files.removeItem(item)) {
            NSLog("OVClearFolder > Failed to remove file: " + item.absoluteString());
        }
    }
}

void OVFileUtilities::clearTempFolder() {
    // A file URL of the folder (a plain URL string of a path would list nothing).
    const auto folder = URL::fromString(Foundation::NSTemporaryDirectory());
    if (!folder || !folder->isFileURL()) {
        NSLog("OVClearTempFolder > Could not create tmp folder url");
        return;
    }
    clearFolder(*folder);
}

void OVFileUtilities::clearCacheImportFolder() {
    const auto library =
        FileManager::defaultManager().urlForDirectory(Foundation::SearchPathDirectory::libraryDirectory);
    if (!library) {
        NSLog("OVClearCacheInputFolder > Could not create library folder url");
        return;
    }
    if (const auto cache = importCache())
        clearFolder(*cache);
}

bool OVFileUtilities::isImportCacheCopy(const URL& file) {
    if (!file.isFileURL())
        return false;
    std::error_code code;
    const auto path = std::filesystem::canonical(file.path(), code);
    const auto folder =
        code ? std::filesystem::path()
             : std::filesystem::canonical(Foundation::appFolder(Foundation::AppFolder::importCache), code);
    return !code && std::filesystem::is_regular_file(path, code) && path.parent_path() == folder;
}

std::optional<URL> OVFileUtilities::copyToImportCache(const URL& source) {
    return copyToImportCache(source, source.lastPathComponent(), nullptr);
}

std::optional<URL> OVFileUtilities::copyAudioToImportCache(const URL& source, std::string* refusal) {
    // The kind of file first, so that nothing the reader would open (a pipe, a file of the
    // kernel's) is opened at all; then what its first bytes say it is.
    if (!refusalOf(source, source.lastPathComponent())) {
        AVFoundation::AVError error;
        if (!AVFoundation::AVAudioFile::forReading(source, &error)) {
            NSLog("OVCopyToImportCache > Could not copy the file: " + source.absoluteString() +
                  " It is not a recording: " + error.message);
            if (refusal)
                *refusal = "it is not a recording the application can read (" + error.message + ")";
            return std::nullopt;
        }
    }
    return copyToImportCache(source, source.lastPathComponent(), refusal);
}

std::optional<URL> OVFileUtilities::copyToImportCache(const URL& source, const std::string& name,
                                                      std::string* refusal) {
    const auto fail = [&](const std::string& reason) -> std::optional<URL> {
        NSLog("OVCopyToImportCache > Could not copy the file: " + source.absoluteString() + " " + reason);
        if (refusal)
            *refusal = reason;
        return std::nullopt;
    };
    FileManager& files = FileManager::defaultManager();
    const auto library = files.urlForDirectory(Foundation::SearchPathDirectory::libraryDirectory);
    if (!library) {
        NSLog("OVCopyToImportCache > Could not create library folder url");
        if (refusal)
            *refusal = "there is no folder to copy it into";
        return std::nullopt;
    }
    if (const auto reason = refusalOf(source, name))
        return fail(*reason);
    // A link is taken in as the file it points at, so the cached copy never dangles.
    std::error_code code;
    const URL original = URL::fileURL(std::filesystem::canonical(source.path(), code).string());
    if (code)
        return fail(code.message());
    const auto folder = importCache();
    if (!folder)
        return fail("The import cache cannot be used.");
    const URL destination = folder->appendingPathComponent(name);
    if (isSameFile(original.path(), destination.path())) {
        return destination; // already in the cache: removing it first would lose the only copy
    }
    files.removeItem(destination);
    Foundation::Error error;
    if (!files.copyItem(original, destination, &error))
        return fail(error.localizedDescription);
    return destination;
}

} // namespace OVBasePackage
