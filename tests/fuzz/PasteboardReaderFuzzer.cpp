// Any bytes in a pasteboard's file decode to its contents or to nothing, within the bytes given:
// never an allocation from a size the bytes do not hold, and never more memory than twice the
// file's bytes and a little more. What decodes encodes to the same bytes.

#include "Desktop/PasteboardFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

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
    if (contents) {
        // A type named twice in one item keeps the last; anything else comes back byte for byte.
        const auto again = Desktop::decodePasteboard(Desktop::encodePasteboard(*contents));
        if (!again || again->items != contents->items || again->changeCount != contents->changeCount)
            std::abort();
    }
    return 0;
}
