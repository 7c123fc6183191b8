#pragma once

#include <string>
#include <utility>

namespace Foundation {

// What a failed operation reports besides its false or empty result.
struct Error {
    Error() = default;
    Error(int code, std::string localizedDescription, std::string domain = {},
          std::string localizedFailureReason = {})
        : code(code), localizedDescription(std::move(localizedDescription)), domain(std::move(domain)),
          localizedFailureReason(std::move(localizedFailureReason)) {}

    int code = 0; // errno value when the failure came from the system, else 0
    std::string localizedDescription;
    // Where the code comes from, for errors that name one ("ClipRecordingError" …); else empty.
    std::string domain;
    // Why it failed, when that says more than the description; else empty.
    std::string localizedFailureReason;
};

} // namespace Foundation
