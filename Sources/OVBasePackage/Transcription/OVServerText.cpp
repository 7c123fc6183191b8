#include "OVBasePackage/Transcription/OVServerText.h"

#include "Foundation/JSON.h"

#include <algorithm>
#include <vector>

namespace OVBasePackage {

namespace {

constexpr std::string_view redactedMarker = "<redacted>";
constexpr std::string_view cutMarker = "…";

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::string shortened(std::string_view text, size_t maximumBytes) {
    if (text.size() <= maximumBytes) {
        return std::string(text);
    }
    size_t cut = maximumBytes - std::min(maximumBytes, cutMarker.size());
    // A character of UTF-8 has at most three continuation bytes; text that is not UTF-8 is cut anywhere.
    for (int step = 0; step < 3 && cut > 0 && isContinuationByte(text[cut]); ++step) {
        --cut;
    }
    return std::string(text.substr(0, cut)).append(cutMarker);
}

// Shortened, and once more without the secret, in case the cut marker completed it.
std::string bounded(std::string_view text, std::string_view secret, size_t maximumBytes) {
    return withoutSecret(shortened(text, maximumBytes), secret);
}

// The ways a JSON text may spell `secret` inside a string: as it is, escaped, and with "/" escaped too.
std::vector<std::string> jsonSpellings(std::string_view secret) {
    const std::string quoted = Foundation::JSONSerialization::string(std::string(secret));
    const std::string escaped = quoted.substr(1, quoted.size() - 2);
    std::string slashEscaped;
    for (char c : escaped) {
        slashEscaped += c == '/' ? std::string("\\/") : std::string(1, c);
    }
    std::vector<std::string> spellings = {std::string(secret), escaped, slashEscaped};
    std::sort(spellings.begin(), spellings.end());
    spellings.erase(std::unique(spellings.begin(), spellings.end()), spellings.end());
    return spellings;
}

} // namespace

std::string withoutSecret(std::string_view text, std::string_view secret) {
    if (secret.empty()) {
        return std::string(text);
    }
    std::string result;
    size_t from = 0;
    for (size_t at = text.find(secret); at != std::string_view::npos; at = text.find(secret, from)) {
        result.append(text.substr(from, at - from)).append(redactedMarker);
        from = at + secret.size();
    }
    result.append(text.substr(from));
    if (result.find(secret) != std::string::npos) {
        return redactedMarker.find(secret) == std::string_view::npos ? std::string(redactedMarker) : "";
    }
    return result;
}

std::string serverMessage(std::string_view text, std::string_view secret) {
    return bounded(withoutSecret(text, secret), secret, serverMessageLength);
}

std::string loggedReplyBody(std::string_view body, std::string_view secret) {
    std::string text(body);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; },
        ' ');
    if (!secret.empty()) {
        for (const auto& spelling : jsonSpellings(secret)) {
            text = withoutSecret(text, spelling);
        }
    }
    return bounded(text, secret, loggedReplyBodyLength);
}

} // namespace OVBasePackage
