#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace OVBasePackage {

// Text that came from the transcription service, made fit to be shown whatever the server sent: the
// bearer key taken out in every spelling a reply can carry it (see SecretSpellings.h), the controls
// that reorder text shown inert (see BidiControls.h) and the length bounded. None of these ever
// answers a text that holds a spelling of the secret. No text of the service goes to the log, in any
// form: a spelling of the key that these miss must not reach it.

// `text` with every spelling of `secret` replaced by "<redacted>" and every bidirectional control
// written out as its code point ("<U+202E>"): kept visible, so that nothing of the text goes unseen,
// and without effect on the order of the rest. Should a spelling still show across one of the
// marker's edges, the whole text is withheld.
std::string withoutSecret(std::string_view text, std::string_view secret);

// A text of the service for a message the user reads: without the secret, at most about
// serverMessageLength bytes, cut at a character boundary of its UTF-8 and ended with "…" where cut.
// Only as much of a long text is read as the message shows.
std::string serverMessage(std::string_view text, std::string_view secret);

inline constexpr size_t serverMessageLength = 300;

} // namespace OVBasePackage
