/*
 * Decides whether an incoming URL is a paste hand-off and, if so, which file name it carries. The
 * host and the scheme are tested first, and a mismatch gives the default result, so a caller can
 * tell a foreign URL from a hand-off that was turned down with a reason. The name is then cut from
 * the raw URL text, decoded once and checked in its decoded form. The code reads only its
 * arguments and touches no pasteboard or file.
 */
#include "Share/PasteHandOffURL.h"

#include "Foundation/TextBytes.h"

#include <algorithm>
#include <array>

namespace Share {

namespace {

// The publisher's applications whose hand-offs are accepted, compared exactly.
constexpr std::array<const char*, 25> publisherSchemes{
    "velmora",     "velmorapro",     "framora",         "framorapro", "tavik",
    "tavikpro",    "tvmultitrack",   "tvmultitrackpro", "tavikvideo", "tavikvideopro",
    "tavikcamera", "tavikcamerapro", "lumvane",         "lumvanepro", "purlow",
    "purlowpro",   "cendry",         "cendrypro",       "moskar",     "moskarpro",
    "oskel",       "oskelpro",       "tvremix",         "tvvremix",   "glintora"};

bool isPublisherScheme(const std::string& scheme) {
    return std::any_of(publisherSchemes.begin(), publisherSchemes.end(),
                       [&](const char* s) { return scheme == s; });
}

std::string handedOverName(const Foundation::URL& url) {
    const auto text = url.absoluteString();
    const auto first = text.find('?');
    if (first == std::string::npos)
        return url.host();
    const auto second = text.find('?', first + 1);
    return text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

bool isControlCharacter(char c) {
    // char may be signed; without the cast a UTF-8 byte such as 0xC3 could arrive as a negative
    // number.
    return Foundation::isControlCharacter(static_cast<unsigned char>(c));
}

PasteHandOffRequest refused(std::string why) {
    return {PasteHandOffRequest::Outcome::refused, std::move(why)};
}

} // namespace

PasteHandOffRequest readPasteHandOff(const Foundation::URL& url,
                                     const std::optional<std::string>& callbackScheme) {
    if (!url.host().starts_with("addFromPaste"))
        return {};
    // An absent callbackScheme equals no string, so in that case the publisher's schemes alone are
    // accepted.
    if (url.scheme() != callbackScheme && !isPublisherScheme(url.scheme()))
        return {};
    const auto encoded = handedOverName(url);
    // An escaped byte takes three characters, so 255 bytes need at most 765, and longer text is
    // refused before it is decoded. 256 plain letters pass here and are caught by the check on the
    // decoded size.
    if (encoded.size() > 3 * maximumHandOffNameLength)
        return refused("the file name is longer than " + std::to_string(maximumHandOffNameLength) + " bytes");
    // The sender escapes the name for the query; what is checked, and written, is the name itself.
    auto decoded = Foundation::percentDecode(encoded);
    if (!decoded)
        return refused("the file name is not validly percent-encoded");
    // The file is always made directly in the received-files folder, so a name holding a
    // separator, plain or escaped, names no file there.
    auto name = std::move(*decoded);
    if (name.empty())
        return refused("the URL names no file");
    if (name.size() > maximumHandOffNameLength)
        return refused("the file name is longer than " + std::to_string(maximumHandOffNameLength) + " bytes");
    if (name == "." || name == ".." || name.find('/') != std::string::npos)
        return refused("the name is not one plain file name");
    if (std::any_of(name.begin(), name.end(), isControlCharacter))
        return refused("the file name holds a control character");
    return {PasteHandOffRequest::Outcome::named, std::move(name)};
}

} // namespace Share
