#include "Foundation/DecimalNumber.h"

#include <charconv>
#include <cmath>

namespace Foundation {

template <class Number> std::optional<Number> decimalNumber(std::string_view text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // The reader takes a minus but no plus; a sign must be followed by the number itself.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-') {
        ++first;
    }
    Number value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc() || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

template std::optional<float> decimalNumber<float>(std::string_view);
template std::optional<double> decimalNumber<double>(std::string_view);

std::string decimalText(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

} // namespace Foundation
