#pragma once

#include <string_view>

namespace Foundation {

// Orders texts as a file manager lists names: letters without regard to their case, and each run
// of digits by its value, so that "Song 2" comes before "Song 10" and "take 007" beside "take 7".
// Texts equal so far are ordered by their bytes, so that only equal texts compare equal. Answers
// a negative number, zero or a positive number as `a` comes before, with or after `b`.
int localizedStandardCompare(std::string_view a, std::string_view b);

} // namespace Foundation
