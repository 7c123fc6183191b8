#pragma once

#include "Foundation/Data.h"
#include "Foundation/Date.h"
#include "Foundation/Error.h"
#include "Foundation/URL.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace Foundation {

enum class SearchPathDirectory { documentDirectory, libraryDirectory, cachesDirectory };

enum class FileType { regular, directory, symbolicLink, other };

struct FileAttributes {
    FileType type = FileType::other;
    std::uint64_t size = 0; // bytes; of the link itself for a symbolic link
    Date modificationDate;
};

// File operations on file URLs and paths. Every operation that fails returns false or nothing and,
// when `error` is given, describes the failure there. Symbolic links are never followed when an
// item is removed, moved, copied or described: the link itself is the item.
class FileManager {
public:
    static FileManager& defaultManager();

    // The application folder of that kind (see AppFolders.h), created when missing. When it is
    // refused, `error` says which folder and why.
    std::optional<URL> urlForDirectory(SearchPathDirectory directory, Error* error = nullptr) const;
    URL temporaryDirectory() const;

    // With intermediates an existing folder is success; without, it is an error.
    bool createDirectory(const URL& url, bool withIntermediateDirectories, Error* error = nullptr) const;
    // The items of a folder (hidden ones included), sorted by name; folders come back as folder URLs.
    std::optional<std::vector<URL>> contentsOfDirectory(const URL& url, Error* error = nullptr) const;
    // Fails when the destination exists. A file is copied to a temporary name beside the
    // destination and renamed into place, so a failed copy leaves nothing behind.
    bool copyItem(const URL& from, const URL& to, Error* error = nullptr) const;
    // Fails when the destination exists.
    bool moveItem(const URL& from, const URL& to, Error* error = nullptr) const;
    // Removes a file, a symbolic link (not what it points at) or a folder with everything in it.
    bool removeItem(const URL& url, Error* error = nullptr) const;

    // Follows symbolic links, as a reader would.
    bool fileExists(const std::string& path) const;
    bool fileExists(const std::string& path, bool& isDirectory) const;
    std::optional<FileAttributes> attributesOfItem(const std::string& path, Error* error = nullptr) const;

    // The whole of a regular file; a file longer than `maximumLength`, a folder, a pipe or a
    // device is refused, so a reader of outside files is bounded in memory and time.
    std::optional<Data> contentsAtPath(const std::string& path, Error* error = nullptr,
                                       std::size_t maximumLength = std::size_t{1} << 30) const;
    // Writes to a temporary name in the same folder and renames it over `path`.
    bool writeAtomically(const std::string& path, std::string_view bytes, Error* error = nullptr,
                         mode_t mode = 0644) const;
    bool writeAtomically(const std::string& path, const Data& bytes, Error* error = nullptr,
                         mode_t mode = 0644) const {
        return writeAtomically(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error, mode);
    }
};

} // namespace Foundation
