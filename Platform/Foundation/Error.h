#pragma once

#include <string>

namespace Foundation {

// What a failed operation reports besides its false or empty result.
struct Error {
    int code = 0; // errno value when the failure came from the system, else 0
    std::string localizedDescription;
};

} // namespace Foundation
