#pragma once

#include <cstdint>

namespace AudioToolbox {

// One channel's samples (deinterleaved 32-bit floats) of a render slice.
struct AudioBuffer {
    uint32_t mNumberChannels = 1;
    uint32_t mDataByteSize = 0;
    void* mData = nullptr;
};

// The buffers of a render slice, one per channel; at most kMaxBuffers channels.
struct AudioBufferList {
    static constexpr uint32_t kMaxBuffers = 8;
    uint32_t mNumberBuffers = 0;
    AudioBuffer mBuffers[kMaxBuffers];
};

struct AudioTimeStamp {
    double mSampleTime = 0;
};

using AudioUnitRenderActionFlags = uint32_t;

} // namespace AudioToolbox
