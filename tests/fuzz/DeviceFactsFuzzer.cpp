// The computer's facts a support mail carries, read from the firmware's DMI files and os-release:
// whatever the bytes, a DMI value is at most 256 printable ASCII characters without surrounding
// blanks, and a system name holds no control character.

#include "UIKit/Application/UIDevice.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool holds) {
    if (!holds)
        std::abort();
}

bool printable(char c) {
    return c >= 0x20 && c < 0x7f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string value = UIKit::UIDevice::dmiValue(bytes);
    check(value.size() <= 256);
    check(std::all_of(value.begin(), value.end(), printable));
    check(value.empty() || (value.front() != ' ' && value.back() != ' '));
    const std::string name = UIKit::UIDevice::prettyName(bytes);
    check(name.size() <= bytes.size());
    check(std::none_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }));
    return 0;
}
