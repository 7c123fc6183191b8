#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Foundation {

// A random (version 4) universally unique identifier.
class UUID {
public:
    UUID(); // a new random identifier
    // Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in either case.
    static std::optional<UUID> fromString(const std::string& text);

    // Upper-case, with hyphens: "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    std::string uuidString() const;

    bool operator==(const UUID&) const = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

} // namespace Foundation
