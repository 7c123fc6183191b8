#pragma once

#include "Foundation/Error.h"
#include "Foundation/JSON.h"

#include <optional>
#include <string_view>

namespace Foundation {

// Reads one JSON text (RFC 8259) in a single pass over its bytes, building the value as it goes,
// in time and memory linear in the text whatever its shape. It accepts what nlohmann's own reader
// accepts, but for a NUL byte after the value, where that reader stops reading, and builds the same
// value: a leading byte order mark is skipped; strings must be well-formed UTF-8, with \u escapes
// combined into surrogate pairs; an integer is unsigned when it is not negative and fits 64 bits,
// signed when it is negative and fits, else a double; the last of an object's repeated keys keeps
// its value. Refused, with the reason and where in the text in `error`: text that is not JSON (code
// EINVAL), a number beyond the range of a double (ERANGE), nesting deeper than
// JSONSerialization::maximumDepth (E2BIG), reaching `deadline` on the current Clock, read every few
// thousand values (ETIMEDOUT), and running out of memory (ENOMEM). Never throws.
std::optional<JSON> readJSON(std::string_view text, double deadline, Error* error);

} // namespace Foundation
