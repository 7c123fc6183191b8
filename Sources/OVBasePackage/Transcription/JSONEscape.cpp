/*
 * Decodes the single JSON string escape at a given offset into UTF-8 and reports how many bytes it
 * took. One-letter escapes are looked up in a pair of tables; the rest goes through escapedUnit,
 * with a second call when the first unit is a surrogate. Malformed or truncated escapes yield
 * nothing.
 */
#include "OVBasePackage/Transcription/JSONEscape.h"

#include "Foundation/HexDigits.h"
#include "Foundation/TextBytes.h"

namespace OVBasePackage {

namespace {

// The letters after a backslash that stand for one character, and those characters.
constexpr std::string_view escapeLetters = "\"\\/bfnrt";
// Paired with escapeLetters by index, so both must keep the same order: the letter n and the
// newline both sit at 5.
constexpr std::string_view escapedCharacters = "\"\\/\b\f\n\r\t";

// The UTF-16 unit of a "\uXXXX" escape at `at`, or -1.
long escapedUnit(std::string_view text, size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') {
        return -1;
    }
    long unit = 0;
    for (size_t digit = at + 2; digit < at + 6; ++digit) {
        const int value = Foundation::hexDigitValue(text[digit]);
        if (value < 0) {
            return -1;
        }
        unit = unit * 16 + value;
    }
    return unit;
}

} // namespace

std::optional<JSONEscape> jsonEscapeAt(std::string_view text, size_t at) {
    if (at + 1 >= text.size() || text[at] != '\\') {
        return std::nullopt;
    }
    if (const size_t letter = escapeLetters.find(text[at + 1]); letter != std::string_view::npos) {
        return JSONEscape{std::string(1, escapedCharacters[letter]), 2};
    }
    const long unit = escapedUnit(text, at);
    if (unit < 0) {
        return std::nullopt;
    }
    std::string character;
    if (unit < 0xD800 || unit > 0xDFFF) {
        Foundation::appendUTF8(character, char32_t(unit));
        return JSONEscape{std::move(character), 6};
    }
    // This is -1 when no second escape follows, which the test below rejects, as it does a pair
    // that begins with a low surrogate.
    const long low = escapedUnit(text, at + 6);
    if (unit > 0xDBFF || low < 0xDC00 || low > 0xDFFF) {
        return std::nullopt;
    }
    // D83C DFB5 gives 0x10000 + 0xF000 + 0x3B5 = U+1F3B5.
    Foundation::appendUTF8(character, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
    return JSONEscape{std::move(character), 12};
}

} // namespace OVBasePackage
