/*
 * Expands a secret once, in the constructor, into a list of byte strings, then searches text
 * against that list without changing it. An index by first byte holds a bit mask of the forms that
 * may begin there, so spellingAt runs matchLength on those candidates instead of the whole list.
 * The index only narrows the choice; matchLength decides, undoing percent and JSON escapes as it
 * walks the text. occursIn repeats this from each position until one matches.
 */
#include "OVBasePackage/Transcription/SecretSpellings.h"

#include "OVBasePackage/Transcription/JSONEscape.h"

#include "Foundation/Base64.h"
#include "Foundation/HexDigits.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace OVBasePackage {

namespace {

char lowerASCII(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

char upperASCII(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

std::string converted(std::string_view text, char (*convert)(char)) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), convert);
    return out;
}

bool same(char a, char b, bool anyCase) {
    return a == b || (anyCase && lowerASCII(a) == lowerASCII(b));
}

// The byte a "%XX" at `at` stands for, or -1.
int percentEncodedByte(std::string_view text, size_t at) {
    // The size test comes first, so a "%" within the last two characters yields -1 instead of
    // reading past the end.
    if (at + 3 > text.size() || text[at] != '%') {
        return -1;
    }
    // For "%2B" the digits are 2 and 11, giving 2 * 16 + 11 = 43, the byte of "+".
    const int high = Foundation::hexDigitValue(text[at + 1]);
    const int low = Foundation::hexDigitValue(text[at + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// The base64 characters that only the bytes of `secret` decide when it stands `shift` bytes into a
// group of three of a longer encoded text.
std::string encodedWithin(std::string_view secret, size_t shift) {
    const std::string encoded = Foundation::base64Encode(std::string(shift, '\0').append(secret));
    // Rounds up to skip characters that share bits with the bytes before the secret, while `last`
    // rounds down to drop one shared with the bytes after. With shift 1 and a 7-byte secret, first
    // is 13 / 6 = 2 and last is 64 / 6 = 10, so characters 2 to 9 remain.
    const size_t first = (8 * shift + 5) / 6;
    const size_t last = 8 * (shift + secret.size()) / 6;
    return encoded.substr(first, last - first);
}

} // namespace

SecretSpellings::SecretSpellings(std::string_view secret) {
    if (secret.empty()) {
        // With no forms, spellingAt returns 0 everywhere. Returning here also keeps empty strings
        // out of the list, which the front() call below relies on.
        return;
    }
    forms_.push_back({std::string(secret), true});
    for (const std::string& variant :
         {std::string(secret), converted(secret, upperASCII), converted(secret, lowerASCII)}) {
        std::string padded = Foundation::base64Encode(variant);
        addEncoded(padded);
        // Without padding, find gives npos and substr the whole string, which addEncoded then
        // drops as a duplicate.
        addEncoded(padded.substr(0, padded.find('=')));
        for (size_t shift = 0; shift < 3; ++shift) {
            addEncoded(encodedWithin(variant, shift));
        }
    }
    // At most 1 + 3 × 5 × 2 forms, so one bit for each.
    for (size_t index = 0; index < forms_.size(); ++index) {
        const Form& form = forms_[index];
        const char first = form.bytes.front();
        const std::uint64_t bit = std::uint64_t(1) << index;
        formsStartingWith_[static_cast<unsigned char>(first)] |= bit;
        // The raw secret matches in either case, so its bit goes under both cases of its first
        // letter; base64 forms are case-sensitive and keep one slot.
        if (form.anyCase) {
            formsStartingWith_[static_cast<unsigned char>(lowerASCII(first))] |= bit;
            formsStartingWith_[static_cast<unsigned char>(upperASCII(first))] |= bit;
        }
    }
    // A space may spell a "+" and a "+" a space.
    const std::uint64_t startingWithSpace = formsStartingWith_[' '];
    formsStartingWith_[' '] |= formsStartingWith_['+'];
    formsStartingWith_['+'] |= startingWithSpace;
}

void SecretSpellings::addEncoded(std::string encoded) {
    if (encoded.size() < minimumEncodedLength) {
        return;
    }
    std::string urlSafe = encoded;
    std::replace(urlSafe.begin(), urlSafe.end(), '+', '-');
    std::replace(urlSafe.begin(), urlSafe.end(), '/', '_');
    for (std::string& bytes : std::array{std::move(encoded), std::move(urlSafe)}) {
        // An encoding without "+" or "/" equals its URL-safe twin, so the second pass finds the
        // first already listed.
        const bool known = std::any_of(forms_.begin(), forms_.end(), [&](const Form& form) {
            return !form.anyCase && form.bytes == bytes;
        });
        if (!known) {
            forms_.push_back({std::move(bytes), false});
        }
    }
}

// Returns the length consumed in `text`, which exceeds the form's own length when escapes are
// present: "%2B" consumes three characters for one byte. Text that ends before the form does
// counts as no match.
size_t SecretSpellings::matchLength(const Form& form, std::string_view text, size_t at) const {
    const std::string& bytes = form.bytes;
    size_t position = at;
    for (size_t index = 0; index < bytes.size();) {
        if (position >= text.size()) {
            return 0;
        }
        const char wanted = bytes[index];
        const char c = text[position];
        // A form's "+" stands for a space, and a "+" decoded as a form's reads as one.
        if (same(c, wanted, form.anyCase) || (c == '+' && wanted == ' ') || (c == ' ' && wanted == '+')) {
            ++position;
            ++index;
        } else if (const int byte = c == '%' ? percentEncodedByte(text, position) : -1;
                   byte >= 0 && same(char(byte), wanted, form.anyCase)) {
            position += 3;
            ++index;
        } else if (const auto escape = c == '\\' ? jsonEscapeAt(text, position) : std::nullopt;
                   escape && escape->character.size() <= bytes.size() - index &&
                   std::equal(escape->character.begin(), escape->character.end(), bytes.begin() + index,
                              [&](char a, char b) { return same(a, b, form.anyCase); })) {
            // One escape can stand for several bytes, so both positions advance by their own
            // lengths.
            position += escape->length;
            index += escape->character.size();
        } else {
            return 0;
        }
    }
    return position - at;
}

size_t SecretSpellings::spellingAt(std::string_view text, size_t at) const {
    if (at >= text.size()) {
        return 0;
    }
    // The forms that the character at `at` may begin, as it stands or as the escape it starts spells it.
    std::uint64_t candidates = formsStartingWith_[static_cast<unsigned char>(text[at])];
    if (const int byte = text[at] == '%' ? percentEncodedByte(text, at) : -1; byte >= 0) {
        candidates |= formsStartingWith_[byte];
    } else if (const auto escape = text[at] == '\\' ? jsonEscapeAt(text, at) : std::nullopt) {
        candidates |= formsStartingWith_[static_cast<unsigned char>(escape->character.front())];
    }
    size_t longest = 0;
    // Each pass takes the lowest set bit as a form's index, then clears it: mask 1010 in binary
    // tries form 1, then form 3.
    for (; candidates != 0; candidates &= candidates - 1) {
        // Forms can be prefixes of one another, such as padded and unpadded base64; keeping the
        // longest makes the result include the "=" signs.
        longest = std::max(longest, matchLength(forms_[std::countr_zero(candidates)], text, at));
    }
    return longest;
}

bool SecretSpellings::occursIn(std::string_view text) const {
    for (size_t at = 0; at < text.size(); ++at) {
        if (spellingAt(text, at) > 0) {
            return true;
        }
    }
    return false;
}

} // namespace OVBasePackage
