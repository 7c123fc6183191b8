#pragma once

#include <string>
#include <vector>

namespace OVBasePackage {

// A spoken language the transcription service is offered for.
struct Language {
    std::string label;      // shown to the user
    std::string identifier; // sent to the service

    bool operator==(const Language&) const = default;

    // The offered languages, in the order they are listed to the user.
    static const std::vector<Language>& all();
};

} // namespace OVBasePackage
