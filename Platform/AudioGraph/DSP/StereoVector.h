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

// A block's two channels of single-precision samples as a cascade of biquad sections runs them
// (see Biquads/Cascade.h): frame by frame in double precision, each section handing the next its
// output as the block holds it.
struct StereoSamples {
    float* left;
    float* right;
    double2 load(uint32_t i) const { return loadFrame(left, right, i); }
    void store(uint32_t i, double2 frame) const { storeFrame(left, right, i, frame); }
    double2 handOn(double2 frame) const { return roundToSingle(frame); }
};

} // namespace AudioGraph::DSP
