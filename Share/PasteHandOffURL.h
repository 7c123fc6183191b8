#pragma once

#include "Foundation/URL.h"

#include <cstddef>
#include <optional>
#include <string>

namespace Share {

// What a sibling application's hand-off URL, such as "velmora://addFromPaste?Song.wav", asks of
// this application: take the pasteboard's audio and save it under the file name the URL gives.
struct PasteHandOffRequest {
    enum class Outcome { notAHandOff, refused, named };
    Outcome outcome = Outcome::notAHandOff;
    // The file name when named; why the hand-off is refused when refused.
    std::string text;
};

// Longest file name the URL may give (the file system's own limit).
constexpr std::size_t maximumHandOffNameLength = 255;

// A hand-off is a URL whose host starts with "addFromPaste" and whose scheme is one of the
// publisher's applications' or `callbackScheme`. Its name is the text between the first "?" and
// the next one (or the end), or the host when there is no "?", percent-decoded; that name is
// refused unless it is one plain file name: not empty, "." or "..", no "/" (so "../x.wav" and
// "sub%2Fx.wav" are refused), no control character, at most maximumHandOffNameLength bytes. So an
// escaped separator or NUL counts like a plain one.
PasteHandOffRequest readPasteHandOff(const Foundation::URL& url,
                                     const std::optional<std::string>& callbackScheme);

} // namespace Share
