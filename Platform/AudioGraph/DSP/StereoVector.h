#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace AudioGraph::DSP {

// One stereo frame in double precision: lane 0 is the left channel, lane 1 the right. Both channels
// go through the same arithmetic in one register.
typedef double double2 __attribute__((vector_size(16)));

inline double2 splat(double value) {
    return double2{value, value};
}
inline double2 loadFrame(const float* left, const float* right, uint32_t i) {
    return double2{left[i], right[i]};
}
inline void storeFrame(float* left, float* right, uint32_t i, double2 frame) {
    left[i] = float(frame[0]);
    right[i] = float(frame[1]);
}

// The frame as single precision holds it. Through the conversion instructions themselves: GCC 12
// at -O2 drops a round trip through float written element by element.
inline double2 roundToSingle(double2 frame) {
#if defined(__SSE2__)
    return double2(_mm_cvtps_pd(_mm_cvtpd_ps(__m128d(frame))));
#else
    return double2{double(float(frame[0])), double(float(frame[1]))};
#endif
}

} // namespace AudioGraph::DSP
