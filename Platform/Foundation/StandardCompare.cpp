#include "Foundation/StandardCompare.h"

#include <cstddef>

namespace Foundation {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char folded(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The digits of `text` from `at` on, without their leading zeros; `at` moves past them all.
std::string_view digitRun(std::string_view text, std::size_t& at) {
    while (at < text.size() && text[at] == '0' && at + 1 < text.size() && isDigit(text[at + 1]))
        ++at;
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return text.substr(start, at - start);
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

} // namespace

int localizedStandardCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Runs of digits compare by value: a longer run (without leading zeros) is larger, runs
            // of one length compare digit by digit. No run is ever converted, however long.
            const auto left = digitRun(a, i);
            const auto right = digitRun(b, j);
            if (left.size() != right.size())
                return left.size() < right.size() ? -1 : 1;
            if (const int order = left.compare(right))
                return sign(order);
            continue;
        }
        const auto left = static_cast<unsigned char>(folded(a[i]));
        const auto right = static_cast<unsigned char>(folded(b[j]));
        if (left != right)
            return left < right ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return sign(a.compare(b));
}

} // namespace Foundation
