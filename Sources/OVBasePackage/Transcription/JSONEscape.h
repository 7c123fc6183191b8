#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace OVBasePackage {

struct JSONEscape {
    std::string character; // in UTF-8
    size_t length;         // of the escape in the text
};

// The escape a JSON string may hold that starts at `at` ("\n", "\/", "\u00e9", a pair such as
// "\uD83C\uDFB5"), or nothing; half a pair stands for no character and is no escape.
std::optional<JSONEscape> jsonEscapeAt(std::string_view text, size_t at);

} // namespace OVBasePackage
