#include "Foundation/FreedMemory.h"

#include <cstdlib> // defines __GLIBC__ with glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Foundation {
namespace {
constexpr int largeBlockBytes = 1 << 20;
} // namespace

void returnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    // Fixing either threshold also stops glibc from raising them as large blocks are freed.
    mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
    mallopt(M_TRIM_THRESHOLD, largeBlockBytes);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace Foundation
