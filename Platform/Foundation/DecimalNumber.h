#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

// Numbers as settings, formats and typed fields write them, read and written the same in every
// locale: a "." before the fraction, never a ",", whatever LC_NUMERIC the process runs under.

// The whole of `text` as a finite number ("0.5", "-20", "+20", "1e3"), or nothing: no space around
// it, no hexadecimal, no "inf" or "nan", nothing out of the type's range.
template <class Number> std::optional<Number> decimalNumber(std::string_view text);

// The shortest text that reads back as `value` ("0.5", "120", "1e-07").
std::string decimalText(double value);

} // namespace Foundation
