#pragma once

namespace TestSupport {

// Whether this build runs under a sanitizer's allocator, which holds on to what is freed: under it
// a process's sizes say nothing of what the code gives back.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_INSTRUMENTED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELMORA_INSTRUMENTED_ALLOCATOR 1
#endif
#endif
#ifdef VELMORA_INSTRUMENTED_ALLOCATOR
constexpr bool instrumentedAllocator = true;
#else
constexpr bool instrumentedAllocator = false;
#endif

} // namespace TestSupport
