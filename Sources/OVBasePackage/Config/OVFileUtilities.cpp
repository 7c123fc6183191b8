#include "OVBasePackage/Config/OVFileUtilities.h"

#include "Foundation/AppFolders.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Foundation/OwnedFolder.h"

#include <filesystem>

using Foundation::FileManager;
using Foundation::NSLog;
using Foundation::URL;

namespace OVBasePackage {

namespace {

const char* const importCacheName = "ImportCache";

// The import cache, opened as every folder of ours is; nothing when it cannot be had.
std::optional<URL> importCache() {
    const auto folder = Foundation::cachesSubfolder(importCacheName);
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

// Why `source` cannot be taken into the cache under `name`, or nothing when it can.
std::optional<std::string> refusal(const URL& source, const std::string& name) {
    if (!source.isFileURL() || name.empty() || name == "." || name == ".." ||
        name.find('/') != std::string::npos) {
        return "The name \u201C" + name + "\u201D is not a file name.";
    }
    std::error_code code;
    if (!std::filesystem::is_regular_file(source.path(), code)) {
        return "\u201C" + source.path() + "\u201D is not a regular file.";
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
    const auto folder = code ? std::filesystem::path() : std::filesystem::canonical(
                                                             Foundation::cachesSubfolder(importCacheName), code);
    return !code && std::filesystem::is_regular_file(path, code) && path.parent_path() == folder;
}

std::optional<URL> OVFileUtilities::copyToImportCache(const URL& source) {
    return copyToImportCache(source, source.lastPathComponent());
}

std::optional<URL> OVFileUtilities::copyToImportCache(const URL& source, const std::string& name) {
    FileManager& files = FileManager::defaultManager();
    const auto library = files.urlForDirectory(Foundation::SearchPathDirectory::libraryDirectory);
    if (!library) {
        NSLog("OVCopyToImportCache > Could not create library folder url");
        return std::nullopt;
    }
    if (const auto reason = refusal(source, name)) {
        NSLog("OVCopyToImportCache > Could not copy the file: " + source.absoluteString() + " " + *reason);
        return std::nullopt;
    }
    // A link is taken in as the file it points at, so the cached copy never dangles.
    std::error_code code;
    const URL original = URL::fileURL(std::filesystem::canonical(source.path(), code).string());
    if (code) {
        NSLog("OVCopyToImportCache > Could not copy the file: " + source.absoluteString() + " " +
              code.message());
        return std::nullopt;
    }
    const auto folder = importCache();
    if (!folder) {
        NSLog("OVCopyToImportCache > Could not copy the file: " + source.absoluteString() +
              " The import cache cannot be used.");
        return std::nullopt;
    }
    const URL destination = folder->appendingPathComponent(name);
    if (isSameFile(original.path(), destination.path())) {
        return destination; // already in the cache: removing it first would lose the only copy
    }
    files.removeItem(destination);
    Foundation::Error error;
    if (!files.copyItem(original, destination, &error)) {
        NSLog("OVCopyToImportCache > Could not copy the file: " + source.absoluteString() + " " +
              error.localizedDescription);
        return std::nullopt;
    }
    return destination;
}

} // namespace OVBasePackage
