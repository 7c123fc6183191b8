#pragma once

#include "Foundation/Error.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

using JSON = nlohmann::json;

// Reading and writing JSON text and files.
class JSONSerialization {
public:
    enum class WritingOptions { compact, prettyPrinted };

    // Nothing when the text is not JSON.
    static std::optional<JSON> jsonObject(std::string_view text, Error* error = nullptr);
    // Pretty printing indents by two spaces and ends with a newline. Invalid UTF-8 is replaced.
    static std::string string(const JSON& object, WritingOptions options = WritingOptions::compact);

    static std::optional<JSON> readFile(const std::string& path, Error* error = nullptr);
    // Written to a temporary name in the same folder and renamed into place.
    static bool writeFile(const JSON& object, const std::string& path,
                          WritingOptions options = WritingOptions::prettyPrinted, Error* error = nullptr);
};

} // namespace Foundation
