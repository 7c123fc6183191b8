#pragma once

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Biquads {

// Flushes denormal numbers to zero while in scope, so decaying filter and reverb tails do not slow
// the render thread down; restores the previous mode on leaving.
class DenormalGuard {
public:
#if defined(__SSE__)
    DenormalGuard() : saved_(_mm_getcsr()) {
        _mm_setcsr(saved_ | 0x8040);
    }
    ~DenormalGuard() {
        _mm_setcsr(saved_);
    }
#endif
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
#if defined(__SSE__)
    unsigned saved_;
#endif
};

} // namespace Biquads
