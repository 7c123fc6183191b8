/*
 * Writes a pasteboard to bytes and reads it back, either whole or as an index of where each piece
 * of data lies. Both readings go through walkPasteboard, which holds the format and its limits and
 * leaves the data to a callback: decodePasteboard copies it through Reader, indexPasteboard skips
 * it through FileReader. Walk and callback share one reader, so the callback must move it past
 * exactly the announced data, or the next field is read from the wrong place. encodePasteboard has
 * to write the fields in the order the walk expects.
 */
#include "Desktop/PasteboardFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace Desktop {

namespace {

constexpr char magic[4] = {'V', 'P', 'B', '1'};

// Writes the lowest byte first whatever the machine's own order. The width of T is the field's
// width in the file, hence the casts at the callers: a std::uint32_t of 258 goes out as 02 01 00
// 00.
template <typename T> void put(Foundation::Data& out, T value) {
    for (std::size_t byte = 0; byte < sizeof value; ++byte)
        out.push_back(std::uint8_t(value >> (8 * byte)));
}

void put(Foundation::Data& out, const void* bytes, std::size_t count) {
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    out.insert(out.end(), first, first + count);
}

// Reads forward through the bytes; every read that would pass their end fails and reads nothing.
class Reader {
public:
    // Keeps a reference, so the bytes must outlive the reader.
    explicit Reader(const Foundation::Data& bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() - position_; }
    bool atEnd() const { return remaining() == 0; }

    template <typename T> bool get(T& value) {
        if (remaining() < sizeof value)
            return false;
        value = 0;
        for (std::size_t byte = 0; byte < sizeof value; ++byte)
            value |= T(bytes_[position_ + byte]) << (8 * byte);
        position_ += sizeof value;
        return true;
    }

    template <typename Bytes> bool get(Bytes& into, std::uint64_t count) {
        // Compared with what is left rather than added to position_, so a count near the 64-bit
        // limit cannot wrap round.
        if (count > remaining())
            return false;
        const auto* first = bytes_.data() + position_;
        into.assign(first, first + count);
        position_ += static_cast<std::size_t>(count);
        return true;
    }

private:
    const Foundation::Data& bytes_;
    std::size_t position_ = 0;
};

// Reads forward through a file by its descriptor, as Reader does through bytes; data is skipped.
class FileReader {
public:
    FileReader(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    std::uint64_t remaining() const { return size_ - position_; }
    std::uint64_t position() const { return position_; }
    bool atEnd() const { return remaining() == 0; }

    template <typename T> bool get(T& value) {
        std::array<std::uint8_t, sizeof(T)> bytes{};
        if (!read(bytes.data(), bytes.size()))
            return false;
        value = 0;
        for (std::size_t byte = 0; byte < sizeof value; ++byte)
            value |= T(bytes[byte]) << (8 * byte);
        return true;
    }

    bool get(std::string& into, std::uint64_t count) {
        if (count > remaining())
            return false;
        // Sized only after the check above, so a false length cannot ask for more memory than the
        // file is long.
        into.resize(static_cast<std::size_t>(count));
        return read(into.data(), into.size());
    }

    bool skip(std::uint64_t count) {
        if (count > remaining())
            return false;
        position_ += count;
        return true;
    }

private:
    bool read(void* into, std::size_t count) {
        if (count > remaining())
            return false;
        auto* at = static_cast<char*>(into);
        for (std::size_t done = 0; done < count;) {
            // pread leaves the descriptor's own offset alone and may return fewer bytes than
            // asked, so the loop goes on from `done`. A return of 0 means the file ended before
            // size_, as when it was cut short meanwhile, and the read fails.
            const auto n = ::pread(fd_, at + done, count - done, static_cast<off_t>(position_ + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        // Moved only once all the bytes are in; a failed read leaves the position where it was.
        position_ += count;
        return true;
    }

    int fd_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
};

// Walks a pasteboard's file from `in`: the header, then for each item `onItem()` and for each of
// its types `onData(type, size)`, which must take or skip the data's bytes. False when the bytes
// are not a whole pasteboard file or hold more items or types than the limits allow.
template <typename In, typename OnItems, typename OnItem, typename OnData>
bool walkPasteboard(In& in, std::uint64_t& changeCount, OnItems onItems, OnItem onItem, OnData onData) {
    std::string header;
    if (!in.get(header, sizeof magic) || std::memcmp(header.data(), magic, sizeof magic) != 0)
        return false;
    std::uint32_t itemCount = 0;
    if (!in.get(changeCount) || !in.get(itemCount))
        return false;
    // Every item takes at least its type count, so a count beyond the bytes left fails at once.
    if (itemCount > maximumPasteboardItems || itemCount > in.remaining() / sizeof(std::uint32_t))
        return false;
    onItems(itemCount);
    std::size_t typesSoFar = 0;
    for (std::uint32_t i = 0; i < itemCount; ++i) {
        onItem();
        std::uint32_t typeCount = 0;
        // typesSoFar never passes the limit, so the subtraction cannot wrap. After 1000 types an
        // item may bring 24 more; 25 fails.
        if (!in.get(typeCount) || typeCount > maximumPasteboardTypes - typesSoFar)
            return false;
        typesSoFar += typeCount;
        for (std::uint32_t t = 0; t < typeCount; ++t) {
            std::uint32_t typeLength = 0;
            std::uint64_t dataSize = 0;
            std::string type;
            if (!in.get(typeLength) || typeLength > maximumPasteboardTypeLength ||
                !in.get(type, typeLength) || !in.get(dataSize) || !onData(std::move(type), dataSize))
                return false;
        }
    }
    return in.atEnd();
}

} // namespace

bool fitsPasteboard(const std::vector<PasteboardContents::Item>& items) {
    std::size_t types = 0;
    for (const auto& item : items)
        types += item.size();
    return items.size() <= maximumPasteboardItems && types <= maximumPasteboardTypes;
}

// Checks no limits itself: contents that fail fitsPasteboard still encode, but decodePasteboard
// refuses the result.
Foundation::Data encodePasteboard(const PasteboardContents& contents) {
    Foundation::Data out;
    put(out, magic, sizeof magic);
    put(out, contents.changeCount);
    put(out, static_cast<std::uint32_t>(contents.items.size()));
    for (const auto& item : contents.items) {
        put(out, static_cast<std::uint32_t>(item.size()));
        for (const auto& [type, data] : item) {
            put(out, static_cast<std::uint32_t>(type.size()));
            put(out, type.data(), type.size());
            put(out, static_cast<std::uint64_t>(data.size()));
            put(out, data.data(), data.size());
        }
    }
    return out;
}

std::optional<PasteboardContents> decodePasteboard(const Foundation::Data& bytes) {
    Reader in(bytes);
    PasteboardContents contents;
    const bool whole = walkPasteboard(
        in, contents.changeCount, [&](std::uint32_t itemCount) { contents.items.reserve(itemCount); },
        [&] { contents.items.emplace_back(); },
        [&](std::string type, std::uint64_t dataSize) {
            Foundation::Data data;
            if (!in.get(data, dataSize))
                return false;
            contents.items.back().insert_or_assign(std::move(type), std::move(data));
            return true;
        });
    if (!whole)
        return std::nullopt;
    return contents;
}

std::optional<PasteboardIndex> indexPasteboard(int fd) {
    struct stat file {};
    // The size bounds every later read, and st_size is a length to read by only for a regular
    // file, so a pipe or folder is turned away.
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode))
        return std::nullopt;
    FileReader in(fd, static_cast<std::uint64_t>(file.st_size));
    PasteboardIndex index;
    std::size_t items = 0;
    const bool whole = walkPasteboard(
        in, index.changeCount, [](std::uint32_t) {}, [&] { ++items; },
        [&](std::string type, std::uint64_t dataSize) {
            // Taken before the skip, so it is where the data begins. For one item with type "a"
            // and 3 bytes of data: 16 bytes of header, 4 of type count, 4 of type length, 1 of
            // type and 8 of data size put it at 33, and the file ends at 36.
            const auto offset = in.position();
            if (!in.skip(dataSize))
                return false;
            // A type named twice in one item keeps the last, as decoding does.
            const auto earlier =
                std::find_if(index.ranges.begin(), index.ranges.end(), [&](const auto& range) {
                    return range.item == items - 1 && range.type == type;
                });
            if (earlier != index.ranges.end())
                index.ranges.erase(earlier);
            // The current item is already counted, so its index is items - 1. An erased range
            // belonged to this same item, so appending keeps the item order.
            index.ranges.push_back({items - 1, std::move(type), offset, dataSize});
            return true;
        });
    // The walk can fail midway with ranges already gathered; none of them are returned.
    if (!whole)
        return std::nullopt;
    index.itemCount = items;
    return index;
}

} // namespace Desktop
