/*
 * Checks the pasteboard file format from both sides: contents must survive encoding and decoding,
 * and bytes whose counts or sizes do not add up must be refused whole. The helpers build files by
 * hand, so damage lands at a chosen offset. The later tests go through UIPasteboard and check that
 * a refused write or a damaged file leaves the board usable.
 */
#include "Desktop/PasteboardFile.h"
#include "UIKit/Sharing/UIPasteboard.h"

#include "Foundation/FileManager.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace UIKit;

namespace {

// Writes the lowest byte first, and T sets the width of the field: append<std::uint32_t>(bytes, 1)
// adds 1, 0, 0, 0. Callers name T because a plain literal would be an int.
template <typename T> void append(Foundation::Data& bytes, T value) {
    for (std::size_t byte = 0; byte < sizeof value; ++byte)
        bytes.push_back(std::uint8_t(value >> (8 * byte)));
}

// A pasteboard file of one item with one type whose declared data size is `dataSize`, followed by
// `dataPresent` bytes of data.
Foundation::Data fileDeclaring(std::uint64_t dataSize, std::size_t dataPresent = 0) {
    // Offsets: magic 0, change count 4, item count 12, type count 16, type length 20, type 24,
    // data size 28, data 36. The next test cuts and patches at these positions.
    Foundation::Data bytes{'V', 'P', 'B', '1'};
    append<std::uint64_t>(bytes, 7); // change count
    append<std::uint32_t>(bytes, 1); // items
    append<std::uint32_t>(bytes, 1); // types of the item
    append<std::uint32_t>(bytes, 4);
    bytes.insert(bytes.end(), {'t', 'y', 'p', 'e'});
    append<std::uint64_t>(bytes, dataSize);
    bytes.insert(bytes.end(), dataPresent, 0x5a);
    return bytes;
}

} // namespace

TEST(PasteboardFile, DecodesWhatItEncodes) {
    const Desktop::PasteboardContents contents{
        42, {{{"public.audio", Foundation::Data(3000, 1)}, {"x", {}}}, {}, {{"t", {9}}}}};
    const auto decoded = Desktop::decodePasteboard(Desktop::encodePasteboard(contents));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->changeCount, 42u);
    EXPECT_EQ(decoded->items, contents.items);
    // 36 bytes before the data plus 3 of data. The undamaged file has to decode, or the refusals
    // below would prove nothing.
    EXPECT_EQ(fileDeclaring(3, 3).size(), 39u);
    EXPECT_TRUE(Desktop::decodePasteboard(fileDeclaring(3, 3)));
}

TEST(PasteboardFile, RefusesEverySizeThatPassesTheBytesReallyThere) {
    Foundation::Data manyItems{'V', 'P', 'B', '1'};
    append<std::uint64_t>(manyItems, 1);
    append<std::uint32_t>(manyItems, 0xffffffffu);
    Foundation::Data manyTypes = manyItems;
    // Keeps the magic and change count (4 + 8 bytes) and drops the item count, so that one item
    // can claim too many types.
    manyTypes.resize(12);
    append<std::uint32_t>(manyTypes, 1);
    append<std::uint32_t>(manyTypes, 0xffffffffu);
    Foundation::Data longType = fileDeclaring(0);
    longType[20] = 0xff; // type length 255 with twelve bytes left
    // The two huge sizes need more than 32 bits: cut to 32, 2^48 would become 0 and its 36-byte
    // file would look whole.
    const std::vector<std::pair<const char*, Foundation::Data>> damaged = {
        {"data size 2^48 in a 36-byte file", fileDeclaring(std::uint64_t{1} << 48)},
        {"data size 6 GiB", fileDeclaring(std::uint64_t{6} << 30, 10)},
        {"data size one byte too many", fileDeclaring(4, 3)},
        {"bytes after the last item", fileDeclaring(2, 3)},
        {"item count beyond the bytes", manyItems},
        {"type count beyond the bytes", manyTypes},
        {"type longer than its bytes", longType},
        {"no magic", Foundation::Data{'V', 'P', 'B', '2', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"cut inside the header", Foundation::Data{'V', 'P', 'B', '1', 1}},
        {"empty", {}},
    };
    for (const auto& [what, bytes] : damaged)
        EXPECT_FALSE(Desktop::decodePasteboard(bytes)) << what;
}

TEST(PasteboardFile, HoldsABoundedNumberOfItemsAndTypes) {
    // Each costs far more memory than its bytes in the file: 4 bytes make an empty item.
    const auto typesInItems = [](std::size_t types, std::size_t items) {
        std::vector<Desktop::PasteboardContents::Item> all(items);
        // Deals the types out in turn, so type 205 goes to item 5 of 100. Numbered names keep them
        // distinct, and the total stays `types`.
        for (std::size_t type = 0; type < types; ++type)
            all[type % items]["t" + std::to_string(type)] = {};
        return all;
    };
    const std::vector<std::tuple<const char*, std::vector<Desktop::PasteboardContents::Item>, bool>> cases = {
        {"the most items", std::vector<Desktop::PasteboardContents::Item>(Desktop::maximumPasteboardItems),
         true},
        {"one item too many",
         std::vector<Desktop::PasteboardContents::Item>(Desktop::maximumPasteboardItems + 1), false},
        {"the most types in one item", typesInItems(Desktop::maximumPasteboardTypes, 1), true},
        {"the most types in many items", typesInItems(Desktop::maximumPasteboardTypes, 100), true},
        {"one type too many", typesInItems(Desktop::maximumPasteboardTypes + 1, 100), false},
    };
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    UIPasteboard board("bounded");
    for (const auto& [what, items, holds] : cases) {
        EXPECT_EQ(Desktop::decodePasteboard(Desktop::encodePasteboard({1, items})).has_value(), holds)
            << what;
        // Starts each case from one known item, so a refused write shows as a count of 1. One item
        // with the most types also counts 1; there the result of setItems tells them apart.
        ASSERT_TRUE(board.setString("before"));
        EXPECT_EQ(board.setItems(items), holds) << what;
        EXPECT_EQ(board.items().size(), holds ? items.size() : 1u)
            << what << ": a refused write leaves what was there";
    }
}

TEST(PasteboardFile, ADamagedPasteboardReadsAsEmptyAndCanBeWrittenAgain) {
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    UIPasteboard board("damaged");
    ASSERT_TRUE(board.setString("before"));
    const auto folder = std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "velmora-pro.pasteboard";
    ASSERT_TRUE(Foundation::FileManager::defaultManager().writeAtomically(
        (folder / "damaged").string(), fileDeclaring(std::uint64_t{1} << 48)));
    // The damaged file carries change count 7, yet the board reports 0: even the fields before the
    // damage are not used.
    EXPECT_TRUE(board.items().empty());
    EXPECT_EQ(board.changeCount(), 0u);
    ASSERT_TRUE(board.setString("after"));
    EXPECT_EQ(board.string(), "after");
}
