// The LV2 plug-in driven through its descriptor with port values read from the input: a sample
// rate, then blocks, each with its size and the control values that change before it (any float
// bits, NaN and infinities included). The audio is a fixed noise at −6 dBFS. Every output sample
// must be a finite number within what the largest settings can legitimately reach, and once the
// controls are back at their defaults the output must settle within +12 dBFS. Anything else
// aborts.
//
// Input layout (little-endian):
//   byte 0        bit 7 clear: the rate is kRates[byte % size]; set: the next 8 bytes are the rate
//                 as a double
//   per block     2 bytes: frames = 1 + value % kMaximumBlock
//                 1 byte:  n = value % 16 control changes, then n times
//                          1 byte port (value % 28: the 27 parameters and the on/off switch),
//                          4 bytes the value as float bits
#include "tests/support/LV2PluginHost.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" const LV2_Descriptor* lv2_descriptor(uint32_t index);

namespace {

using VelmoraExtension::kLV2EnabledPort;

constexpr double kRates[] = {44100, 48000,  8000,   11025,  16000,  22050,  32000,  88200,
                             96000, 176400, 192000, 352800, 384000, 705600, 768000, 1000};
constexpr uint32_t kMaximumBlock = 8192;
// What one input may render before the settling stretch, so that no input runs long.
constexpr uint64_t kMostFrames = 1u << 16;
constexpr float kInputPeak = 0.5f;
// Gain 10, six bands of +10 dB at one frequency and their overshoot stay far below this.
constexpr float kLargestLegitimateOutput = 1e5f;
constexpr float kLargestSettledOutput = 3.98f; // +12 dBFS
constexpr double kSettlingSeconds = 0.1;

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool read(void* into, size_t count) {
        if (size_ - offset_ < count)
            return false;
        std::memcpy(into, data_ + offset_, count);
        offset_ += count;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};

[[noreturn]] void fail(const char* what, double rate, uint64_t frame, float sample) {
    std::fprintf(stderr, "plugin_ports: %s at %g Hz, frame %llu: %g\n", what, rate, (unsigned long long)frame,
                 sample);
    std::abort();
}

struct Input {
    std::vector<float> left, right;
    explicit Input(uint32_t frames) : left(frames), right(frames) {}
    void fill(uint32_t frames, uint32_t& seed) {
        for (uint32_t i = 0; i < frames; ++i) {
            seed = seed * 1664525u + 1013904223u;
            left[i] = kInputPeak * (float(seed >> 8) / float(1 << 24) * 2 - 1);
            right[i] = -left[i];
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader reader(data, size);
    uint8_t selector;
    if (!reader.read(&selector, 1))
        return 0;
    double rate = kRates[selector % (sizeof kRates / sizeof kRates[0])];
    if ((selector & 0x80) && !reader.read(&rate, sizeof rate))
        return 0;

    TestSupport::LV2PluginHost host(*lv2_descriptor(0), rate, kMaximumBlock);
    if (!host.instantiated())
        return 0;
    if (!(rate >= 1000 && rate <= 768000))
        fail("instantiated at a rate outside 1 kHz to 768 kHz", rate, 0, 0);

    Input input(kMaximumBlock);
    uint32_t seed = 1;
    uint64_t frame = 0;
    const auto runBlock = [&](uint32_t frames, float largest) {
        input.fill(frames, seed);
        host.run(input.left.data(), input.right.data(), frames);
        for (uint32_t c = 0; c < 2; ++c) {
            for (uint32_t i = 0; i < frames; ++i) {
                const float sample = host.output(c)[i];
                if (!std::isfinite(sample))
                    fail("output not a finite number", rate, frame + i, sample);
                if (std::fabs(sample) > largest)
                    fail("output beyond its bound", rate, frame + i, sample);
            }
        }
        frame += frames;
    };

    for (;;) {
        uint16_t code;
        uint8_t changes;
        if (!reader.read(&code, sizeof code) || !reader.read(&changes, 1))
            break;
        for (uint8_t n = 0; n < changes % 16; ++n) {
            uint8_t port;
            float value;
            if (!reader.read(&port, 1) || !reader.read(&value, sizeof value))
                break;
            host.setControl(port % (kLV2EnabledPort + 1), value);
        }
        const uint32_t frames = 1 + code % kMaximumBlock;
        if (frame + frames > kMostFrames)
            break;
        runBlock(frames, kLargestLegitimateOutput);
    }

    host.resetControls();
    const auto settling = uint64_t(kSettlingSeconds * rate);
    for (uint64_t done = 0; done < settling; done += 512)
        runBlock(512, kLargestLegitimateOutput);
    runBlock(512, kLargestSettledOutput);
    return 0;
}
