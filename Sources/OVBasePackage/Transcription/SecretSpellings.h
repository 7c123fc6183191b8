#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace OVBasePackage {

// Every way a text that came back from a server may spell a secret it was sent: the secret in any
// letter case, and its base64 and base64url encodings (of the secret, or of it in upper or lower
// case), padded or not, alone or inside a longer encoded text, whichever of the three places in a
// group of three bytes it starts at. Within each of these any character may be percent-encoded (hex
// digits of either case, "+" for a space, or a space where a "+" was decoded as a form's) or written
// as a JSON escape, in any mix.
//
// An encoding shorter than minimumEncodedLength is not looked for: text that short is everywhere.
class SecretSpellings {
public:
    explicit SecretSpellings(std::string_view secret);

    // The length of the spelling of the secret that starts at `at`, the longest where several do;
    // 0 where none does.
    size_t spellingAt(std::string_view text, size_t at) const;
    bool occursIn(std::string_view text) const;

    static constexpr size_t minimumEncodedLength = 8;

private:
    struct Form {
        std::string bytes;
        bool anyCase;
    };
    void addEncoded(std::string encoded);
    size_t matchLength(const Form& form, std::string_view text, size_t at) const;

    std::vector<Form> forms_;
    std::array<std::uint64_t, 256> formsStartingWith_{}; // for each byte, a bit for each form it may begin
};

} // namespace OVBasePackage
