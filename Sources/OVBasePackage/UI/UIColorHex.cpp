/*
 * Converts between hexadecimal text and colours. Reading gathers the digits into one integer and
 * cuts it into bytes; writing scales each component back to a byte.
 */
#include "OVBasePackage/UI/UIColorHex.h"

#include "Foundation/Log.h"

#include <cctype>
#include <cmath>
#include <cstdint>

namespace OVBasePackage {

std::optional<UIKit::UIColor> colorFromHex(std::string_view text) {
    // The cast matters: isspace is undefined for negative char values.
    const auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    std::string cleaned;
    for (char c : text)
        if (c != '#')
            cleaned += c;

    std::string_view digits = cleaned;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    std::uint64_t value = 0;
    std::size_t read = 0;
    // Sixteen digits fill the 64 bits, so the limit keeps the value from overflowing.
    for (; read < digits.size() && std::isxdigit(static_cast<unsigned char>(digits[read])) && read < 16;
         ++read)
        value = value * 16 + static_cast<std::uint64_t>(std::stoi(std::string(1, digits[read]), nullptr, 16));
    if (read == 0)
        return std::nullopt;

    // Takes one byte out and scales it to 0 to 1: in "FF8000" shift 16 gives 255 / 255 = 1 and
    // shift 8 gives 128 / 255, about 0.5.
    const auto byte = [value](int shift) { return static_cast<double>((value >> shift) & 0xFF) / 255.0; };
    if (cleaned.size() == 8)
        return UIKit::UIColor(byte(24), byte(16), byte(8), byte(0));
    if (cleaned.size() == 6)
        return UIKit::UIColor(byte(16), byte(8), byte(0), 1.0);
    return std::nullopt;
}

std::string hexFromColor(const UIKit::UIColor& color, bool alpha) {
    const auto component = [](double c) {
        // Rounds to the nearest byte: 0.5 * 255 = 127.5 becomes 128, written "80".
        return static_cast<long>(std::lround(static_cast<float>(c) * 255.0f));
    };
    if (alpha)
        return Foundation::stringWithFormat("%02lX%02lX%02lX%02lX", component(color.red()),
                                            component(color.green()), component(color.blue()),
                                            component(color.alpha()));
    return Foundation::stringWithFormat("%02lX%02lX%02lX", component(color.red()), component(color.green()),
                                        component(color.blue()));
}

} // namespace OVBasePackage
