#include "Foundation/FileManager.h"

#include "Foundation/AppFolders.h"
#include "Foundation/TemporarySibling.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Foundation {

namespace fs = std::filesystem;

namespace {

bool fail(Error* error, int code, const std::string& description) {
    if (error) {
        error->code = code;
        error->localizedDescription = description;
    }
    return false;
}

bool fail(Error* error, const std::error_code& code, const std::string& what) {
    return fail(error, code.value(), what + ": " + code.message());
}

bool failErrno(Error* error, const std::string& what) {
    return fail(error, std::error_code(errno, std::generic_category()), what);
}

std::string inQuotes(const fs::path& path) {
    return "\u201C" + path.string() + "\u201D";
}

bool itemExists(const fs::path& path) {
    std::error_code ignored;
    return fs::symlink_status(path, ignored).type() != fs::file_type::not_found &&
           fs::symlink_status(path, ignored).type() != fs::file_type::none;
}

std::optional<fs::path> localPath(const URL& url, Error* error) {
    if (!url.isFileURL()) {
        fail(error, EINVAL, "\u201C" + url.absoluteString() + "\u201D is not a file URL");
        return std::nullopt;
    }
    return fs::path(url.path());
}

struct TransferPaths {
    fs::path source, destination;
};

// The local paths of a copy or a move (`verb` names it in the message), when both URLs are file
// URLs and nothing stands at the destination yet.
std::optional<TransferPaths> transferPaths(const URL& from, const URL& to, const std::string& verb,
                                           Error* error) {
    const auto source = localPath(from, error);
    const auto destination = source ? localPath(to, error) : std::nullopt;
    if (!destination) {
        return std::nullopt;
    }
    if (itemExists(*destination)) {
        fail(error, EEXIST,
             "Could not " + verb + " " + inQuotes(*source) + ": " + inQuotes(*destination) + " exists");
        return std::nullopt;
    }
    return TransferPaths{*source, *destination};
}

// A unique, hidden name in the same folder as `path`, opened for writing.
int openTemporarySibling(const fs::path& path, std::string& temporaryName) {
    temporaryName = temporarySibling(path, "-XXXXXX").string();
    return mkstemp(temporaryName.data());
}

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Renames, failing when `to` exists (at once where the file system can tell, else checked first).
bool renameWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    if (itemExists(to)) {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

// Copies the bytes of `input` from `offset` up to its end (or up to `end` when that is given)
// to the same offsets of `output`; 0 or the failed call's errno.
int copyStretch(int input, int output, off_t offset, std::optional<off_t> end) {
    if (lseek(input, offset, SEEK_SET) < 0 || lseek(output, offset, SEEK_SET) < 0) {
        return errno;
    }
    char buffer[1 << 16];
    while (!end || offset < *end) {
        const std::size_t wanted =
            end ? std::size_t(std::min<off_t>(*end - offset, off_t(sizeof buffer))) : sizeof buffer;
        const ssize_t count = read(input, buffer, wanted);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return count < 0 ? errno : 0;
        }
        if (!writeAll(output, std::string_view(buffer, static_cast<std::size_t>(count)))) {
            return errno;
        }
        offset += count;
    }
    return 0;
}

// Copies only the stretches of `input` that hold data, so its holes stay holes in `output`, and
// gives `output` the length of `input`. A file system that cannot tell where the data is gets
// every byte copied.
int copyData(int input, int output) {
    off_t offset = 0;
    for (;;) {
        const off_t data = lseek(input, offset, SEEK_DATA);
        if (data < 0 && errno == ENXIO) {
            break; // nothing but a hole from here on
        }
        if (data < 0) {
            return errno == EINVAL ? copyStretch(input, output, offset, std::nullopt) : errno;
        }
        const off_t hole = lseek(input, data, SEEK_HOLE);
        if (hole < 0) {
            return errno == EINVAL ? copyStretch(input, output, data, std::nullopt) : errno;
        }
        if (const int code = copyStretch(input, output, data, hole)) {
            return code;
        }
        offset = hole;
    }
    const off_t length = lseek(input, 0, SEEK_END);
    if (length < 0 || ftruncate(output, std::max(length, offset)) != 0) {
        return errno;
    }
    return 0;
}

// Copies the bytes of `from` into the open file `output` and gives it `from`'s permissions; the
// system's own reason when that fails (a full disk is "No space left on device", as the failed
// write said it). Where the file system lets two files share their blocks until one is written
// (a reflink) the copy takes no room of its own; elsewhere a sparse file's holes are kept.
std::error_code copyContents(const fs::path& from, int output) {
    const int input = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        return {errno, std::generic_category()};
    }
    int code = 0;
    struct stat status {};
    if (fstat(input, &status) != 0 || fchmod(output, status.st_mode & 07777) != 0) {
        code = errno;
    }
    if (code == 0 && ioctl(output, FICLONE, input) != 0) {
        code = copyData(input, output);
    }
    close(input);
    return {code, std::generic_category()};
}

// Copies a regular file to a temporary sibling of `to`, then renames it into place.
bool copyFile(const fs::path& from, const fs::path& to, Error* error) {
    std::string temporaryName;
    const int output = openTemporarySibling(to, temporaryName);
    if (output < 0) {
        return failErrno(error, "Could not create " + inQuotes(to));
    }
    std::error_code code = copyContents(from, output);
    if (close(output) != 0 && !code) {
        code = std::error_code(errno, std::generic_category());
    }
    if (!code && !renameWithoutReplacing(temporaryName, to)) {
        code = std::error_code(errno, std::generic_category());
    }
    if (code) {
        std::error_code ignored;
        fs::remove(temporaryName, ignored);
        return fail(error, code, "Could not copy " + inQuotes(from) + " to " + inQuotes(to));
    }
    return true;
}

} // namespace

FileManager& FileManager::defaultManager() {
    static FileManager manager;
    return manager;
}

std::optional<URL> FileManager::urlForDirectory(SearchPathDirectory directory, Error* error) const {
    AppFolder folder = AppFolder::documents;
    switch (directory) {
    case SearchPathDirectory::documentDirectory:
        break;
    case SearchPathDirectory::libraryDirectory:
        folder = AppFolder::library;
        break;
    case SearchPathDirectory::cachesDirectory:
        folder = AppFolder::caches;
        break;
    }
    std::string refusal;
    const auto opened = openAppFolder(folder, &refusal);
    if (!opened) {
        fail(error, EACCES, refusal);
        return std::nullopt;
    }
    return URL::fileURL(opened->string(), true);
}

URL FileManager::temporaryDirectory() const {
    return URL::fileURL(temporaryFolder().string(), true);
}

bool FileManager::createDirectory(const URL& url, bool withIntermediateDirectories, Error* error) const {
    const auto path = localPath(url, error);
    if (!path) {
        return false;
    }
    std::error_code code;
    if (withIntermediateDirectories) {
        fs::create_directories(*path, code);
        if (!code && !fs::is_directory(*path, code)) {
            return fail(error, EEXIST,
                        "Could not create the folder " + inQuotes(*path) + ": a file has that name");
        }
    } else if (!fs::create_directory(*path, code) && !code) {
        return fail(error, EEXIST, "Could not create the folder " + inQuotes(*path) + ": it exists");
    }
    return code ? fail(error, code, "Could not create the folder " + inQuotes(*path)) : true;
}

std::optional<std::vector<URL>> FileManager::contentsOfDirectory(const URL& url, Error* error) const {
    const auto path = localPath(url, error);
    if (!path) {
        return std::nullopt;
    }
    std::error_code code;
    fs::directory_iterator iterator(*path, code);
    if (code) {
        fail(error, code, "Could not list the folder " + inQuotes(*path));
        return std::nullopt;
    }
    std::vector<fs::directory_entry> entries;
    for (; iterator != fs::directory_iterator(); iterator.increment(code)) {
        if (code) {
            fail(error, code, "Could not list the folder " + inQuotes(*path));
            return std::nullopt;
        }
        entries.push_back(*iterator);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    std::vector<URL> items;
    items.reserve(entries.size());
    for (const auto& entry : entries) {
        std::error_code ignored;
        items.push_back(
            URL::fileURL(entry.path().string(), entry.is_directory(ignored) && !entry.is_symlink(ignored)));
    }
    return items;
}

bool FileManager::copyItem(const URL& from, const URL& to, Error* error) const {
    const auto paths = transferPaths(from, to, "copy", error);
    if (!paths) {
        return false;
    }
    const auto& [source, destination] = *paths;
    std::error_code code;
    const fs::file_status status = fs::symlink_status(source, code);
    if (code || !fs::exists(status)) {
        return fail(error, code ? code.value() : ENOENT,
                    "Could not copy " + inQuotes(source) + ": no such file");
    }
    if (fs::is_regular_file(status)) {
        return copyFile(source, destination, error);
    }
    fs::copy(source, destination, fs::copy_options::recursive | fs::copy_options::copy_symlinks, code);
    return code ? fail(error, code, "Could not copy " + inQuotes(source) + " to " + inQuotes(destination))
                : true;
}

bool FileManager::moveItem(const URL& from, const URL& to, Error* error) const {
    const auto paths = transferPaths(from, to, "move", error);
    if (!paths) {
        return false;
    }
    const auto& [source, destination] = *paths;
    if (renameWithoutReplacing(source, destination)) {
        return true;
    }
    const std::error_code code(errno, std::generic_category());
    if (code == std::errc::cross_device_link) {
        // Another file system: copy, then remove the original.
        return copyItem(from, to, error) && removeItem(from, error);
    }
    return fail(error, code, "Could not move " + inQuotes(source) + " to " + inQuotes(destination));
}

bool FileManager::removeItem(const URL& url, Error* error) const {
    const auto path = localPath(url, error);
    if (!path) {
        return false;
    }
    if (!itemExists(*path)) {
        return fail(error, ENOENT, "Could not remove " + inQuotes(*path) + ": no such file");
    }
    std::error_code code;
    fs::remove_all(*path, code); // removes links themselves, never their targets
    return code ? fail(error, code, "Could not remove " + inQuotes(*path)) : true;
}

bool FileManager::fileExists(const std::string& path) const {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

bool FileManager::fileExists(const std::string& path, bool& isDirectory) const {
    std::error_code ignored;
    const fs::file_status status = fs::status(path, ignored);
    isDirectory = fs::is_directory(status);
    return fs::exists(status);
}

std::optional<FileAttributes> FileManager::attributesOfItem(const std::string& path, Error* error) const {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        failErrno(error, "Could not read the attributes of " + inQuotes(path));
        return std::nullopt;
    }
    FileAttributes attributes;
    attributes.type = S_ISREG(info.st_mode)   ? FileType::regular
                      : S_ISDIR(info.st_mode) ? FileType::directory
                      : S_ISLNK(info.st_mode) ? FileType::symbolicLink
                                              : FileType::other;
    attributes.size = static_cast<std::uint64_t>(info.st_size);
    attributes.modificationDate = Date::dateWithTimeIntervalSince1970(
        static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) * 1e-9);
    return attributes;
}

std::optional<Data> FileManager::contentsAtPath(const std::string& path, Error* error,
                                                std::size_t maximumLength) const {
    // Non-blocking, so that opening a pipe nobody writes to does not wait.
    const int input = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (input < 0) {
        failErrno(error, "Could not open " + inQuotes(path));
        return std::nullopt;
    }
    struct stat status {};
    if (fstat(input, &status) != 0 || !S_ISREG(status.st_mode)) {
        fail(error, EINVAL, "Not a regular file: " + inQuotes(path));
        close(input);
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(status.st_size) > maximumLength) {
        fail(error, EFBIG, "Larger than " + std::to_string(maximumLength) + " bytes: " + inQuotes(path));
        close(input);
        return std::nullopt;
    }
    Data contents;
    contents.reserve(static_cast<std::size_t>(status.st_size));
    std::uint8_t buffer[65536];
    while (true) {
        const ssize_t count = read(input, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            failErrno(error, "Could not read " + inQuotes(path));
            close(input);
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        if (contents.size() + static_cast<std::size_t>(count) > maximumLength) {
            fail(error, EFBIG, "Larger than " + std::to_string(maximumLength) + " bytes: " + inQuotes(path));
            close(input);
            return std::nullopt;
        }
        contents.insert(contents.end(), buffer, buffer + count);
    }
    close(input);
    return contents;
}

bool FileManager::writeAtomically(const std::string& path, std::string_view bytes, Error* error,
                                  mode_t mode) const {
    std::string temporaryName;
    const int output = openTemporarySibling(path, temporaryName);
    if (output < 0) {
        return failErrno(error, "Could not write " + inQuotes(path));
    }
    bool done = fchmod(output, mode) == 0 && writeAll(output, bytes) && fsync(output) == 0;
    int code = errno;
    if (close(output) != 0 && done) {
        done = false;
        code = errno;
    }
    if (done && rename(temporaryName.c_str(), path.c_str()) != 0) {
        done = false;
        code = errno;
    }
    if (!done) {
        unlink(temporaryName.c_str());
        return fail(error, std::error_code(code, std::generic_category()),
                    "Could not write " + inQuotes(path));
    }
    return true;
}

} // namespace Foundation
