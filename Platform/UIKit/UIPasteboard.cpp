#include "UIKit/UIPasteboard.h"

#include "Foundation/Log.h"
#include "UIKit/PrivateFolder.h"

#include <cstring>
#include <fstream>
#include <unistd.h>

namespace UIKit {

namespace {

constexpr char magic[4] = {'V', 'P', 'B', '1'};

struct Contents {
    std::uint64_t changeCount = 0;
    std::vector<UIPasteboard::Item> items;
};

template <typename T>
void put(std::ostream& out, T value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}
template <typename T>
bool get(std::istream& in, T& value) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof value));
}

Contents readContents(const std::filesystem::path& file) {
    Contents contents;
    std::ifstream in(file, std::ios::binary);
    char header[4];
    if (!in.read(header, 4) || std::memcmp(header, magic, 4) != 0) return {};
    std::uint32_t itemCount = 0;
    if (!get(in, contents.changeCount) || !get(in, itemCount)) return {};
    for (std::uint32_t i = 0; i < itemCount; ++i) {
        UIPasteboard::Item item;
        std::uint32_t typeCount = 0;
        if (!get(in, typeCount)) return {};
        for (std::uint32_t t = 0; t < typeCount; ++t) {
            std::uint32_t typeSize = 0;
            std::uint64_t dataSize = 0;
            if (!get(in, typeSize) || typeSize > 1024) return {};
            std::string type(typeSize, '\0');
            if (!in.read(type.data(), typeSize) || !get(in, dataSize)) return {};
            Foundation::Data data(dataSize);
            if (dataSize && !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(dataSize))) return {};
            item.emplace(std::move(type), std::move(data));
        }
        contents.items.push_back(std::move(item));
    }
    return contents;
}

} // namespace

UIPasteboard& UIPasteboard::general() {
    static UIPasteboard board("general");
    return board;
}

UIPasteboard::UIPasteboard(std::string name) : name_(std::move(name)) {}

std::optional<std::filesystem::path> UIPasteboard::file() const {
    auto folder = privateSharedFolder("velmora-pro.pasteboard");
    if (!folder) return std::nullopt;
    return *folder / name_;
}

bool UIPasteboard::setItems(const std::vector<Item>& items) {
    auto path = file();
    if (!path) return false;
    const auto temporary = path->parent_path() / ("." + name_ + "." + std::to_string(::getpid()) + ".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(magic, 4);
        put(out, readContents(*path).changeCount + 1);
        put(out, static_cast<std::uint32_t>(items.size()));
        for (const auto& item : items) {
            put(out, static_cast<std::uint32_t>(item.size()));
            for (const auto& [type, data] : item) {
                put(out, static_cast<std::uint32_t>(type.size()));
                out.write(type.data(), static_cast<std::streamsize>(type.size()));
                put(out, static_cast<std::uint64_t>(data.size()));
                out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
            }
        }
        out.flush();
        if (!out) {
            Foundation::NSLog("Could not write the pasteboard");
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, *path, error);
    if (error) {
        Foundation::NSLog("Could not write the pasteboard");
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

std::vector<UIPasteboard::Item> UIPasteboard::items() const {
    auto path = file();
    return path ? readContents(*path).items : std::vector<Item>{};
}

std::uint64_t UIPasteboard::changeCount() const {
    auto path = file();
    return path ? readContents(*path).changeCount : 0;
}

std::vector<Foundation::Data> UIPasteboard::dataForPasteboardType(const std::string& type) const {
    std::vector<Foundation::Data> out;
    for (auto& item : items())
        if (auto found = item.find(type); found != item.end()) out.push_back(std::move(found->second));
    return out;
}

bool UIPasteboard::containsPasteboardType(const std::string& type) const {
    for (const auto& item : items())
        if (item.count(type)) return true;
    return false;
}

std::optional<std::string> UIPasteboard::string() const {
    auto data = dataForPasteboardType(stringType);
    if (data.empty()) return std::nullopt;
    return std::string(data.front().begin(), data.front().end());
}

bool UIPasteboard::setString(const std::string& text) { return setItems({{{stringType, Foundation::dataFromString(text)}}}); }

} // namespace UIKit
