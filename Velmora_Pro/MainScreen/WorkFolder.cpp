#include "Velmora_Pro/MainScreen/WorkFolder.h"

#include "Foundation/AppFolders.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Config/OVFileUtilities.h"
#include "Share/AudioShare.h"

#include <cerrno>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace VelmoraPro::WorkFolder {

using Foundation::FileManager;
using Foundation::NSLog;
using Foundation::URL;

namespace {

std::string standardised(const URL& url) {
    std::error_code ec;
    auto path = std::filesystem::weakly_canonical(url.path(), ec);
    if (ec)
        path = std::filesystem::path(url.path()).lexically_normal();
    return URL::fileURL(path.string()).absoluteString();
}

// A work copy is a plain file whose name is not hidden; whatever its name ends in, whether it
// holds audio is for the loader to find out from its content.
bool isWorkCopy(const URL& entry) {
    const auto name = entry.lastPathComponent();
    bool isDirectory = false;
    return !name.empty() && name.front() != '.' && !entry.hasDirectoryPath() &&
           FileManager::defaultManager().fileExists(entry.path(), isDirectory) && !isDirectory;
}

std::optional<std::vector<URL>> listing(const URL& folder) {
    return FileManager::defaultManager().contentsOfDirectory(folder);
}

// Where a new file's copy waits until the file has loaded: a hidden folder inside the work folder,
// there only while a copy waits, so keeping the copy is a rename and no launch reopens it.
constexpr const char* incomingName = ".incoming";

Foundation::Error unusableFolder() {
    return Foundation::Error(EACCES, "The work folder cannot be used");
}

std::optional<URL> checkedCachesFolder(Foundation::AppFolder folder) {
    if (!FileManager::defaultManager().urlForDirectory(Foundation::SearchPathDirectory::libraryDirectory))
        return std::nullopt;
    const auto opened = Foundation::openAppFolder(folder);
    if (!opened)
        return std::nullopt;
    return URL::fileURL(opened->string(), true);
}

// Copies `source` to `destination`. The import cache's copy of an opened file, and a file a sibling
// handed over, get a second name in place of a second copy, so one copy serves both; either name
// can go on its own.
bool bringIn(const URL& source, const URL& destination, Foundation::Error* failure) {
    if (OVBasePackage::OVFileUtilities::isImportCacheCopy(source) ||
        Share::AudioShare::isReceivedFile(source.path())) {
        std::error_code code;
        const auto original = std::filesystem::canonical(source.path(), code);
        if (!code && ::link(original.c_str(), destination.path().c_str()) == 0)
            return true;
    }
    return FileManager::defaultManager().copyItem(source, destination, failure);
}

void dropIncoming(const URL& folder) {
    const auto incoming = folder.appendingPathComponent(incomingName);
    if (FileManager::defaultManager().fileExists(incoming.path()))
        FileManager::defaultManager().removeItem(incoming);
}

// Every entry of the folder but `sparing`, with the lines clearing the folder has always logged.
void removeEveryFile(const URL& folder, const std::string& sparing = {}) {
    NSLog("Clearing work path");
    NSLog("Getting folder contents: " + folder.absoluteString());
    const auto entries = listing(folder);
    if (!entries)
        return;
    std::string contents, filtered;
    std::vector<URL> removable;
    for (const auto& entry : *entries) {
        contents += (contents.empty() ? "" : ", ") + entry.absoluteString();
        if (entry.isFileURL() && entry.lastPathComponent() != sparing) {
            filtered += (filtered.empty() ? "" : ", ") + entry.absoluteString();
            removable.push_back(entry);
        }
    }
    NSLog("Contents: [" + contents + "]");
    NSLog("Filtered Contents: [" + filtered + "]");
    for (const auto& entry : removable) {
        NSLog("Removing " + entry.absoluteString());
        if (!FileManager::defaultManager().removeItem(entry))
            NSLog("Failed to remove");
    }
}

} // namespace

std::optional<URL> location() {
    return checkedCachesFolder(Foundation::AppFolder::workFolder);
}

std::optional<std::string> copyIn(const URL& source, Foundation::Error* error) {
    const auto folder = location();
    if (!folder) {
        if (error)
            *error = unusableFolder();
        return std::nullopt;
    }
    const auto& files = FileManager::defaultManager();
    NSLog("Filename: " + source.lastPathComponent());
    const auto destination = folder->appendingPathComponent(source.lastPathComponent());
    NSLog("Final path: " + destination.absoluteString());
    NSLog("Input path: " + source.absoluteString());
    dropIncoming(*folder);
    if (standardised(source) == standardised(destination)) {
        if (files.fileExists(destination.path()))
            return destination.absoluteString();
        if (error)
            *error = Foundation::Error(ENOENT, "The work copy is gone");
        return std::nullopt;
    }
    const auto incoming = checkedCachesFolder(Foundation::AppFolder::workFolderIncoming);
    NSLog("Starting copy");
    Foundation::Error failure = unusableFolder();
    if (!incoming ||
        !bringIn(source, incoming->appendingPathComponent(source.lastPathComponent()), &failure)) {
        NSLog("Copy failed: " + failure.localizedDescription);
        dropIncoming(*folder);
        if (error)
            *error = failure;
        return std::nullopt;
    }
    return destination.absoluteString();
}

bool keepCopiedIn() {
    const auto folder = location();
    if (!folder)
        return false;
    const auto incoming = folder->appendingPathComponent(incomingName);
    const auto waiting = listing(incoming);
    if (!waiting || waiting->empty())
        return false;
    const auto& copy = waiting->front();
    removeEveryFile(*folder, incomingName);
    Foundation::Error error;
    const bool kept = FileManager::defaultManager().moveItem(
        copy, folder->appendingPathComponent(copy.lastPathComponent()), &error);
    if (!kept)
        NSLog("Copy failed: " + error.localizedDescription);
    dropIncoming(*folder);
    for (const auto& entry : listing(*folder).value_or(std::vector<URL>{}))
        NSLog("Item in folder: " + entry.absoluteString());
    return kept;
}

void dropCopiedIn() {
    if (const auto folder = location())
        dropIncoming(*folder);
}

void clear() {
    if (const auto folder = location())
        removeEveryFile(*folder);
}

std::optional<URL> lastFile() {
    const auto folder = location();
    if (!folder)
        return std::nullopt;
    const auto entries = listing(*folder);
    if (!entries)
        return std::nullopt;
    std::optional<URL> found;
    for (const auto& entry : *entries) {
        NSLog(entry.absoluteString());
        if (!found && isWorkCopy(entry))
            found = entry;
    }
    return found;
}

} // namespace VelmoraPro::WorkFolder
