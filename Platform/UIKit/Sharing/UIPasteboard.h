#pragma once

#include "Foundation/Data.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {

// A named pasteboard shared by the user's processes: a list of items, each holding data under one
// or more type identifiers ("public.audio", "public.utf8-plain-text" …). It lives in a private
// folder (0700) and is replaced as a whole with an atomic rename, so a reader sees either the old
// or the new items, never a mixture.
class UIPasteboard {
public:
    using Item = std::map<std::string, Foundation::Data>;
    static constexpr const char* stringType = "public.utf8-plain-text";

    static UIPasteboard& general();
    explicit UIPasteboard(std::string name);

    const std::string& name() const { return name_; }
    // Replaces every item; false (and a log line) when the pasteboard could not be written.
    bool setItems(const std::vector<Item>& items);
    std::vector<Item> items() const;
    std::size_t numberOfItems() const { return items().size(); }
    // The data of each item that carries `type`, in item order.
    std::vector<Foundation::Data> dataForPasteboardType(const std::string& type) const;
    bool containsPasteboardType(const std::string& type) const;
    // Writes the data of each item that carries `type`, in item order, to the file open at
    // `destination`, through a buffer of a fixed size however large the data; how many items it
    // wrote, nothing when the pasteboard or the destination could not be read or written.
    std::optional<std::size_t> writeDataForPasteboardType(const std::string& type, int destination) const;
    std::optional<std::string> string() const;
    bool setString(const std::string& text);
    bool hasStrings() const { return containsPasteboardType(stringType); }
    // Grows by one with every change, from whichever process made it.
    std::uint64_t changeCount() const;

private:
    std::optional<std::filesystem::path> file() const;
    // The pasteboard's file open for reading, or -1 when there is none to read.
    int openFile() const;
    std::string name_;
};

} // namespace UIKit
