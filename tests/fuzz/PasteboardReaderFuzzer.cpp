// Any bytes in a pasteboard's file decode to its contents or to nothing, within the bytes given:
// never an allocation from a size the bytes do not hold, and never more memory than twice the
// file's bytes and a little more. What decodes encodes to the same bytes, and the index read from
// the same bytes in a file finds each item's data where decoding found it, and fails where it fails.

#include "Desktop/PasteboardFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define VELMORA_MEASURE_ALLOCATIONS 1
#endif
#endif

namespace {

#ifdef VELMORA_MEASURE_ALLOCATIONS
// What decoding may take besides the file's bytes and one copy of them: its bookkeeping for the
// most items and types a pasteboard holds.
constexpr size_t bookkeepingAllowance = size_t(1) << 20;

size_t peakAllocated = 0;

void onAllocation(const volatile void*, size_t) {
    peakAllocated = std::max(peakAllocated, __sanitizer_get_current_allocated_bytes());
}
void onRelease(const volatile void*) {}
#endif

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
#ifdef VELMORA_MEASURE_ALLOCATIONS
    __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease);
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#ifdef VELMORA_MEASURE_ALLOCATIONS
    const size_t before = __sanitizer_get_current_allocated_bytes();
    peakAllocated = before;
#endif
    std::optional<Desktop::PasteboardContents> contents;
    {
        const Foundation::Data bytes(data, data + size);
        contents = Desktop::decodePasteboard(bytes);
    }
#ifdef VELMORA_MEASURE_ALLOCATIONS
    if (peakAllocated - before > 2 * size + bookkeepingAllowance) {
        std::fprintf(stderr, "Reading %zu bytes took %zu bytes of memory\n", size, peakAllocated - before);
        std::abort();
    }
#endif
    const int file = ::memfd_create("pasteboard", MFD_CLOEXEC);
    if (file >= 0 && ::write(file, data, size) == ssize_t(size)) {
        const auto index = Desktop::indexPasteboard(file);
        if (index.has_value() != contents.has_value())
            std::abort();
        std::size_t types = 0;
        for (const auto& item : contents ? contents->items : std::vector<Desktop::PasteboardContents::Item>{})
            types += item.size();
        if (index && index->ranges.size() != types)
            std::abort();
        for (const auto& range : index ? index->ranges : std::vector<Desktop::PasteboardIndex::Range>{}) {
            const auto& item = contents->items.at(range.item);
            const auto found = item.find(range.type);
            if (range.offset + range.size > size || found == item.end() ||
                found->second.size() != range.size ||
                !std::equal(found->second.begin(), found->second.end(), data + range.offset))
                std::abort();
        }
    }
    if (file >= 0)
        ::close(file);
    if (contents) {
        // A type named twice in one item keeps the last; anything else comes back byte for byte.
        const auto again = Desktop::decodePasteboard(Desktop::encodePasteboard(*contents));
        if (!again || again->items != contents->items || again->changeCount != contents->changeCount)
            std::abort();
    }
    return 0;
}
