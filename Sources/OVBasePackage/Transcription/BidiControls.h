#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace OVBasePackage {

// A character that reorders the text around it where it is shown: an embedding, override or isolate
// (U+202A … U+202E, U+2066 … U+2069) or a direction mark (U+200E, U+200F, U+061C). Text from outside
// that holds one can show a name in another order than it is read ("gnp.exe" as "exe.png").
struct BidiControl {
    char32_t codePoint;
    size_t length; // of its UTF-8 in the text
};

// The control whose UTF-8 starts at `at`, if one does.
std::optional<BidiControl> bidiControlAt(std::string_view text, size_t at);

// The control as it is shown inert: its code point written out ("<U+202E>"), visible where it stood
// and without effect on the order of what is around it.
std::string inertSpelling(const BidiControl& control);

} // namespace OVBasePackage
