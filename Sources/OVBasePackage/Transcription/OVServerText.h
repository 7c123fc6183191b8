#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace OVBasePackage {

// Text that came from the transcription service, made fit to be shown or logged whatever the server
// sent: the bearer key taken out in every spelling a reply can carry it (see SecretSpellings.h) and
// the length bounded. None of these ever answers a text that holds a spelling of the secret.

// `text` with every spelling of `secret` replaced by "<redacted>". Should a spelling still show
// across one of the marker's edges, the whole text is withheld.
std::string withoutSecret(std::string_view text, std::string_view secret);

// A text of the service for a message the user reads: without the secret, at most about
// serverMessageLength bytes, cut at a character boundary of its UTF-8 and ended with "…" where cut.
// Only as much of a long text is read as the message shows.
std::string serverMessage(std::string_view text, std::string_view secret);

// A reply body for the log line: its JSON escapes decoded, on one line (control characters become
// spaces), without the secret, and shortened like a message to loggedReplyBodyLength. Only the
// beginning of the body is read.
std::string loggedReplyBody(std::string_view body, std::string_view secret);

inline constexpr size_t serverMessageLength = 300;
inline constexpr size_t loggedReplyBodyLength = 400;

} // namespace OVBasePackage
