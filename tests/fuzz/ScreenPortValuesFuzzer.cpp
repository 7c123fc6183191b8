// The plug-in's screen taking the control values a host delivers: events read from the input, each
// with any port index, format, size and bytes. Only a whole finite float for one of the
// parameters' ports may change the screen's parameters, and then to that value kept within the
// port's range; nothing a host delivers is ever written back to it, and every value stays finite
// and within its range. Anything else aborts.
//
// Input layout (little-endian), per event:
//   1 byte   bits 0-1: the format (0, 1, or the next 4 bytes); bits 2-3: the size (4, 0, the next
//            2 bytes, or 3); bits 4-7: the port (the next 4 bytes when 15, else value % 28)
//   then     as many bytes as the size says (fewer when the input ends: the event is that short)
#include "Velmora_Pro_Extension/AudioUnit/ScreenParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using AudioToolbox::AUParameterAddress;
using AudioToolbox::AUValue;

constexpr uint32_t kParameterPorts = 27;

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool atEnd() const { return offset_ == size_; }
    uint32_t read(size_t count) {
        uint32_t value = 0;
        count = std::min(count, size_ - offset_);
        std::memcpy(&value, data_ + offset_, count);
        offset_ += count;
        return value;
    }
    const uint8_t* take(size_t& count) {
        count = std::min(count, size_ - offset_);
        const uint8_t* at = data_ + offset_;
        offset_ += count;
        return at;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};

[[noreturn]] void fail(const char* what, uint32_t port, double value) {
    std::fprintf(stderr, "screen_port_values: %s (port %u, value %g)\n", what, port, value);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool wroteBack = false;
    auto parameters =
        VelmoraExtension::makeScreenParameters([&](AUParameterAddress, AUValue) { wroteBack = true; });
    std::vector<AUValue> before;
    for (const auto& p : parameters->parameters())
        before.push_back(*parameters->value(p.address));
    int told = 0;
    parameters->addObserver([&](AUParameterAddress, AUValue) { ++told; });

    Reader reader(data, size);
    while (!reader.atEnd()) {
        const uint8_t shape = uint8_t(reader.read(1));
        const uint32_t formatChoice = shape & 3, sizeChoice = (shape >> 2) & 3, portChoice = shape >> 4;
        const uint32_t format = formatChoice == 0 ? 0 : formatChoice == 1 ? 1 : reader.read(4);
        size_t length = sizeChoice == 0 ? 4 : sizeChoice == 1 ? 0 : sizeChoice == 2 ? reader.read(2) : 3;
        const uint32_t port = portChoice == 15 ? reader.read(4) : portChoice % 28;
        const uint8_t* bytes = reader.take(length);
        // A host's buffer holds exactly the bytes it declares.
        const std::vector<uint8_t> buffer(bytes, bytes + length);

        told = 0;
        const bool taken = VelmoraExtension::receivePortEvent(
            *parameters, port, uint32_t(buffer.size()), format, buffer.empty() ? nullptr : buffer.data());
        float sent = NAN;
        const bool wellFormed = format == 0 && buffer.size() == sizeof(float) && port < kParameterPorts;
        if (buffer.size() == sizeof(float))
            std::memcpy(&sent, buffer.data(), sizeof sent);
        const bool expected = wellFormed && std::isfinite(sent);
        if (taken != expected)
            fail(taken ? "a malformed or non-finite event was taken" : "a whole finite value was refused",
                 port, sent);
        if (told != (taken ? 1 : 0))
            fail("the observers were not told exactly once per value taken", port, sent);
        for (const auto& p : parameters->parameters()) {
            const AUValue value = *parameters->value(p.address);
            if (!std::isfinite(value) || value < p.minValue || value > p.maxValue)
                fail("a value left its range", uint32_t(p.address), value);
            const AUValue wanted =
                taken && p.address == port ? std::clamp(sent, p.minValue, p.maxValue) : before[p.address];
            if (value != wanted)
                fail("a value is not what the host delivered", uint32_t(p.address), value);
            before[p.address] = value;
        }
        if (wroteBack)
            fail("a value the host delivered was written back to it", port, sent);
    }
    return 0;
}
