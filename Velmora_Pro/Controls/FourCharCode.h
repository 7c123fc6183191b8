#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace VelmoraPro {

// A 32-bit code written in the source as four ASCII characters, the first in the most significant
// byte: FourCharCode("aac ") is 0x61616320. The text is checked while compiling, so a wrong code
// cannot reach a running program: the build stops with the reason.
class FourCharCode {
public:
    template <std::size_t N> consteval FourCharCode(const char (&text)[N]) : value_(fromText(text, N - 1)) {}
    template <std::size_t N>
    consteval FourCharCode(const char16_t (&text)[N]) : value_(fromText(text, N - 1)) {}
    // A single character never makes a code.
    template <typename Char>
    requires std::same_as<Char, char> FourCharCode(Char) : value_(0) {
        static_assert(!std::same_as<Char, char>, "FourCharCode must contain 4 ASCII characters!");
    }
    constexpr explicit FourCharCode(std::uint32_t value) : value_(value) {}

    constexpr std::uint32_t value() const { return value_; }
    constexpr operator std::uint32_t() const { return value_; }

    // The four bytes, most significant first, up to the first zero byte; a byte of 128 or more
    // stands for the Latin-1 character of that code (written as UTF-8).
    std::string text() const;

private:
    // Not usable while compiling: calling it there turns the reason into a build error.
    static void stop(const char* reason);

    template <typename Char> static consteval std::uint32_t fromText(const Char* text, std::size_t bytes) {
        if (utf16Length(text, bytes) != 4)
            stop("FourCharCode length must be 4!");
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            const auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(text[i]));
            if (code > 127)
                stop("FourCharCode must contain only ASCII characters!");
            value = (value << 8) + code;
        }
        return value;
    }

    // The number of UTF-16 units the text would take.
    static consteval std::size_t utf16Length(const char16_t*, std::size_t units) { return units; }
    static consteval std::size_t utf16Length(const char* text, std::size_t bytes) {
        std::size_t units = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if ((byte & 0xC0) == 0x80)
                continue;                    // continuation byte
            units += (byte >= 0xF0) ? 2 : 1; // four-byte sequences need a surrogate pair
        }
        return units;
    }

    std::uint32_t value_;
};

} // namespace VelmoraPro
