#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace UIKit {

enum UIKeyModifierFlags : std::uint32_t {
    UIKeyModifierNone = 0,
    UIKeyModifierAlphaShift = 1u << 16,
    UIKeyModifierShift = 1u << 17,
    UIKeyModifierControl = 1u << 18,
    UIKeyModifierAlternate = 1u << 19,
    UIKeyModifierCommand = 1u << 20,
};

// Names of special keys, as `input` of a key command or a key press.
namespace UIKeyInput {
inline constexpr const char* upArrow = "UIKeyInputUpArrow";
inline constexpr const char* downArrow = "UIKeyInputDownArrow";
inline constexpr const char* leftArrow = "UIKeyInputLeftArrow";
inline constexpr const char* rightArrow = "UIKeyInputRightArrow";
inline constexpr const char* escape = "UIKeyInputEscape";
inline constexpr const char* returnKey = "\r";
inline constexpr const char* backspace = "\b";
inline constexpr const char* tab = "\t";
inline constexpr const char* deleteKey = "UIKeyInputDelete"; // the forward delete key ("Delete", "Del")
inline constexpr const char* f2 = "UIKeyInputF2";
} // namespace UIKeyInput

// A key (with modifiers) that triggers an action of a responder while it is in the responder chain.
struct UIKeyCommand {
    std::string input;
    std::uint32_t modifierFlags = UIKeyModifierNone;
    std::function<void()> action;
    std::string discoverabilityTitle;

    bool matches(const std::string& key, std::uint32_t modifiers) const {
        const std::uint32_t relevant =
            UIKeyModifierShift | UIKeyModifierControl | UIKeyModifierAlternate | UIKeyModifierCommand;
        return key == input && (modifiers & relevant) == (modifierFlags & relevant);
    }
};

// A key press delivered to the first responder when no key command took it.
struct UIKeyPress {
    std::string input;      // the key's name (a character, or one of UIKeyInput)
    std::string characters; // text typed (may be empty)
    std::uint32_t modifierFlags = UIKeyModifierNone;
};

} // namespace UIKit
