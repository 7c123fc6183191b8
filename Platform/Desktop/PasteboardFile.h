#pragma once

#include "Foundation/Data.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Desktop {

// The bytes of a pasteboard's file: "VPB1", the change count, then each item as its types, each
// type as its identifier and its data, every count and size little-endian ahead of what it counts.
struct PasteboardContents {
    using Item = std::map<std::string, Foundation::Data>;
    std::uint64_t changeCount = 0;
    std::vector<Item> items;
};

// A type identifier longer than this is not one.
constexpr std::size_t maximumPasteboardTypeLength = 1024;
// No pasteboard holds more items, nor more types in all its items together: each costs memory well
// beyond its few bytes in the file, so these bound what reading a file takes to its own size and a
// little more.
constexpr std::size_t maximumPasteboardItems = 1024;
constexpr std::size_t maximumPasteboardTypes = 1024;

// Whether `items` stay within the limits above.
bool fitsPasteboard(const std::vector<PasteboardContents::Item>& items);

Foundation::Data encodePasteboard(const PasteboardContents& contents);
// Nothing when the bytes are not a whole pasteboard file or hold more items or types than the limits
// above allow: every count and size is checked against the bytes that are really there before anything is
// made from it.
std::optional<PasteboardContents> decodePasteboard(const Foundation::Data& bytes);

// Where each item's data lies in a pasteboard's file, so that it can be looked at or copied
// without the whole file in memory.
struct PasteboardIndex {
    struct Range {
        std::size_t item = 0;
        std::string type;
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
    };
    std::uint64_t changeCount = 0;
    std::size_t itemCount = 0;
    std::vector<Range> ranges; // in item order
};

// The index of the regular file open at `fd`, read header by header with every data skipped; the
// same checks as decodePasteboard's, so nothing for a file it would refuse.
std::optional<PasteboardIndex> indexPasteboard(int fd);

} // namespace Desktop
