#include "Desktop/PasteboardFile.h"

#include <cstring>

namespace Desktop {

namespace {

constexpr char magic[4] = {'V', 'P', 'B', '1'};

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

} // namespace

bool fitsPasteboard(const std::vector<PasteboardContents::Item>& items) {
    std::size_t types = 0;
    for (const auto& item : items)
        types += item.size();
    return items.size() <= maximumPasteboardItems && types <= maximumPasteboardTypes;
}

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
    std::string header;
    if (!in.get(header, sizeof magic) || std::memcmp(header.data(), magic, sizeof magic) != 0)
        return std::nullopt;
    PasteboardContents contents;
    std::uint32_t itemCount = 0;
    if (!in.get(contents.changeCount) || !in.get(itemCount))
        return std::nullopt;
    // Every item takes at least its type count, so a count beyond the bytes left fails at once.
    if (itemCount > maximumPasteboardItems || itemCount > in.remaining() / sizeof(std::uint32_t))
        return std::nullopt;
    contents.items.reserve(itemCount);
    std::size_t typesSoFar = 0;
    for (std::uint32_t i = 0; i < itemCount; ++i) {
        PasteboardContents::Item item;
        std::uint32_t typeCount = 0;
        if (!in.get(typeCount) || typeCount > maximumPasteboardTypes - typesSoFar)
            return std::nullopt;
        typesSoFar += typeCount;
        for (std::uint32_t t = 0; t < typeCount; ++t) {
            std::uint32_t typeLength = 0;
            std::uint64_t dataSize = 0;
            std::string type;
            Foundation::Data data;
            if (!in.get(typeLength) || typeLength > maximumPasteboardTypeLength ||
                !in.get(type, typeLength) || !in.get(dataSize) || !in.get(data, dataSize))
                return std::nullopt;
            item.insert_or_assign(std::move(type), std::move(data));
        }
        contents.items.push_back(std::move(item));
    }
    if (!in.atEnd())
        return std::nullopt;
    return contents;
}

} // namespace Desktop
