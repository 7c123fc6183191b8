#pragma once

#include "Foundation/Data.h"

#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

// The standard base64 alphabet, with "=" padding.
std::string base64Encode(std::string_view bytes);
inline std::string base64Encode(const Data& data) {
    return base64Encode(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

// The bytes of a padded base64 text in the standard alphabet; nothing for any other text.
std::optional<Data> base64Decode(const std::string& text);

} // namespace Foundation
