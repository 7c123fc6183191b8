/*
 * Writes a settings dictionary as one line of text, in the dictionary's own order, with a visitor
 * choosing the format for the type each value holds.
 */
#include "AVFoundation/AudioSettingsDescription.h"

#include <type_traits>

namespace AVFoundation {

std::string describe(const AVAudioSettings& settings) {
    std::string text = "[";
    for (const auto& [key, value] : settings) {
        if (text.size() > 1)
            text += ", ";
        text += key + ": ";
        std::visit(
            [&text](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // std::to_string takes no string and would print a bool as 1 or 0, so both have
                // their own branch.
                if constexpr (std::is_same_v<T, std::string>)
                    text += v;
                else if constexpr (std::is_same_v<T, bool>)
                    text += v ? "true" : "false";
                else
                    text += std::to_string(v);
            },
            value);
    }
    return text + "]";
}

} // namespace AVFoundation
