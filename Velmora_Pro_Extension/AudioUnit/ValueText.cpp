/*
 * Formats a float with std::to_chars, whose shortest form reads back as the same value, and marks
 * plain whole numbers.
 */
#include "Velmora_Pro_Extension/AudioUnit/ValueText.h"

#include <charconv>

namespace VelmoraExtension {

std::string valueText(float value) {
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    std::string result(text, end);
    // Finds a decimal point, an exponent as in 1e+20, or the letters of inf and nan; text with
    // none of these gets the suffix.
    if (result.find_first_of(".einn") == std::string::npos) {
        result += ".0";
    }
    return result;
}

} // namespace VelmoraExtension
