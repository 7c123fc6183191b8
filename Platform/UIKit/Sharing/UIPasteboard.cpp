/*
 * Stores a pasteboard as one file named after it, so separate processes share it through the file
 * system. Writing encodes all items and replaces the file as a whole; nothing is cached, so each
 * query goes back to the file. Reads take one of two paths: items() and what builds on it load and
 * decode everything, while the type check and the copy to a descriptor work from an index of byte
 * ranges.
 */
#include "UIKit/Sharing/UIPasteboard.h"

#include "Foundation/AppFolders.h"

#include "Desktop/PasteboardFile.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace UIKit {

namespace {

// The largest pasteboard read: a long recording handed to another application fits.
constexpr std::size_t maximumPasteboardSize = std::size_t{2} << 30;

// The pasteboard's contents; empty when there is no file, and empty with a log line when the file
// cannot be read or is damaged.
Desktop::PasteboardContents readContents(const std::filesystem::path& file, const std::string& name) {
    std::error_code code;
    // A pasteboard nobody has written yet is an ordinary state, so it reads as empty without a log
    // line.
    if (!std::filesystem::exists(file, code))
        return {};
    Foundation::Error error;
    const auto bytes = Foundation::FileManager::defaultManager().contentsAtPath(file.string(), &error,
                                                                                maximumPasteboardSize);
    if (!bytes) {
        Foundation::NSLog("The pasteboard " + name + " cannot be read: " + error.localizedDescription);
        return {};
    }
    auto contents = Desktop::decodePasteboard(*bytes);
    if (!contents) {
        Foundation::NSLog("The pasteboard " + name + " is damaged and reads as empty");
        return {};
    }
    return std::move(*contents);
}

// Copies `size` bytes from `offset` of `source` to the end of what was written to `destination`.
bool copyRange(int source, std::uint64_t offset, std::uint64_t size, int destination) {
    constexpr std::size_t bufferSize = std::size_t{1} << 20;
    // The buffer is no larger than the range: 2.5 MiB goes through 1 MiB in three rounds of 1, 1
    // and 0.5 MiB, and 10 bytes need only 10. A size of 0 skips the loop and succeeds.
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(size, bufferSize)));
    while (size > 0) {
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, buffer.size()));
        // pread takes the offset as an argument and leaves the descriptor's own position alone, so
        // ranges can be copied in any order.
        const auto got = ::pread(source, buffer.data(), wanted, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before the range did, which is a failure here, not a normal
        // end.
        if (got <= 0)
            return false;
        // write may take fewer bytes than offered, so the rest is offered again until this block
        // is out; only then do offset and size move on.
        for (ssize_t written = 0; written < got;) {
            const auto n =
                ::write(destination, buffer.data() + written, static_cast<std::size_t>(got - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            written += n;
        }
        offset += static_cast<std::uint64_t>(got);
        size -= static_cast<std::uint64_t>(got);
    }
    return true;
}

} // namespace

UIPasteboard& UIPasteboard::general() {
    static UIPasteboard board("general");
    return board;
}

UIPasteboard::UIPasteboard(std::string name) : name_(std::move(name)) {}

std::optional<std::filesystem::path> UIPasteboard::file() const {
    auto folder = Foundation::openAppFolder(Foundation::AppFolder::pasteboard);
    if (!folder)
        return std::nullopt;
    return *folder / name_;
}

bool UIPasteboard::setItems(const std::vector<Item>& items) {
    // Checked before anything is touched, so a list that is too large leaves the present contents
    // as they were.
    if (!Desktop::fitsPasteboard(items)) {
        Foundation::NSLog("Could not write the pasteboard: it holds at most " +
                          std::to_string(Desktop::maximumPasteboardItems) + " items and " +
                          std::to_string(Desktop::maximumPasteboardTypes) + " types in all");
        return false;
    }
    auto path = file();
    if (!path)
        return false;
    // The new count is derived from the file being replaced, not from a member, so changes made by
    // other processes are counted too.
    const Desktop::PasteboardContents contents{readContents(*path, name_).changeCount + 1, items};
    Foundation::Error error;
    if (!Foundation::FileManager::defaultManager().writeAtomically(
            path->string(), Desktop::encodePasteboard(contents), &error, 0600)) {
        Foundation::NSLog("Could not write the pasteboard: " + error.localizedDescription);
        return false;
    }
    return true;
}

std::vector<UIPasteboard::Item> UIPasteboard::items() const {
    auto path = file();
    return path ? readContents(*path, name_).items : std::vector<Item>{};
}

std::uint64_t UIPasteboard::changeCount() const {
    auto path = file();
    return path ? readContents(*path, name_).changeCount : 0;
}

std::vector<Foundation::Data> UIPasteboard::dataForPasteboardType(const std::string& type) const {
    std::vector<Foundation::Data> out;
    // The items are a temporary copy decoded for this call, so their data can be moved out. An
    // item is a map and gives at most one entry for the type.
    for (auto& item : items())
        if (auto found = item.find(type); found != item.end())
            out.push_back(std::move(found->second));
    return out;
}

bool UIPasteboard::containsPasteboardType(const std::string& type) const {
    const int fd = openFile();
    if (fd < 0)
        return false;
    // The index is enough to answer, which spares loading the data of every item as items() would.
    const auto index = Desktop::indexPasteboard(fd);
    ::close(fd);
    return index && std::any_of(index->ranges.begin(), index->ranges.end(),
                                [&](const auto& range) { return range.type == type; });
}

// Zero and nothing differ: zero says no item carries the type or no file could be opened, nothing
// says the file is damaged or a copy failed. After a failed copy, bytes already written stay in
// the destination.
std::optional<std::size_t> UIPasteboard::writeDataForPasteboardType(const std::string& type,
                                                                    int destination) const {
    const int fd = openFile();
    if (fd < 0)
        return std::size_t{0};
    std::optional<std::size_t> written;
    // Index and copies use the same descriptor. If another process replaces the pasteboard
    // meanwhile, the descriptor still refers to the old file, so the offsets keep matching the
    // data.
    if (const auto index = Desktop::indexPasteboard(fd)) {
        written = 0;
        for (const auto& range : index->ranges) {
            if (range.type != type)
                continue;
            if (!copyRange(fd, range.offset, range.size, destination)) {
                written.reset();
                break;
            }
            ++*written;
        }
    } else {
        Foundation::NSLog("The pasteboard " + name_ + " is damaged and reads as empty");
    }
    ::close(fd);
    return written;
}

int UIPasteboard::openFile() const {
    const auto path = file();
    // O_NOFOLLOW makes the open fail if the file's name is a symbolic link, and O_CLOEXEC keeps
    // the descriptor out of programs this process starts.
    return path ? ::open(path->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
}

std::optional<std::string> UIPasteboard::string() const {
    auto data = dataForPasteboardType(stringType);
    if (data.empty())
        return std::nullopt;
    // Only the first item with text counts. Text of zero length gives an empty string, which is
    // not the same as no text.
    return std::string(data.front().begin(), data.front().end());
}

bool UIPasteboard::setString(const std::string& text) {
    // One item with a single type; whatever the pasteboard held before, under any type, is
    // replaced.
    return setItems({{{stringType, Foundation::dataFromString(text)}}});
}

} // namespace UIKit
