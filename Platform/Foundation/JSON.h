#pragma once

#include "Foundation/Error.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

using JSON = nlohmann::json;

// Reading and writing JSON text and files.
class JSONSerialization {
public:
    enum class WritingOptions { compact, prettyPrinted };

    // No text or file this system reads comes near these; anything beyond them is refused.
    static constexpr std::size_t maximumLength = std::size_t{8} << 20;
    static constexpr int maximumDepth = 256;

    static constexpr double noDeadline = std::numeric_limits<double>::infinity();

    // Nothing, and the reason and where it lies in `error`, when the text is not JSON (code EINVAL),
    // holds a number beyond the range of a double (ERANGE), is nested deeper than maximumDepth
    // (E2BIG) or is longer than maximumLength (EFBIG), or when the current Clock reaches `deadline`
    // before it is read (ETIMEDOUT). Reading takes time in proportion to the text's length,
    // whatever its shape. Never throws.
    static std::optional<JSON> jsonObject(std::string_view text, Error* error = nullptr,
                                          double deadline = noDeadline);
    // Pretty printing indents by two spaces and ends with a newline. Invalid UTF-8 is replaced.
    static std::string string(const JSON& object, WritingOptions options = WritingOptions::compact);

    // As jsonObject, for a regular file of at most maximumLength bytes.
    static std::optional<JSON> readFile(const std::string& path, Error* error = nullptr);
    // Written to a temporary name in the same folder and renamed into place.
    static bool writeFile(const JSON& object, const std::string& path,
                          WritingOptions options = WritingOptions::prettyPrinted, Error* error = nullptr);
};

} // namespace Foundation
