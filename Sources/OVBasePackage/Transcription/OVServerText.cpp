#include "OVBasePackage/Transcription/OVServerText.h"

#include "OVBasePackage/Transcription/BidiControls.h"
#include "OVBasePackage/Transcription/SecretSpellings.h"

#include <algorithm>
#include <limits>

namespace OVBasePackage {

namespace {

constexpr std::string_view redactedMarker = "<redacted>";
constexpr std::string_view cutMarker = "…";
constexpr size_t unbounded = std::numeric_limits<size_t>::max();

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

struct Redacted {
    std::string text;
    bool cut = false; // the text went on past what was read
};

// `text` from its start with every spelling of the secret replaced by the marker and every
// bidirectional control by its inert spelling. Reading stops once more than `maximumBytes` have been
// written, so a long text costs no more than its beginning.
Redacted redacted(std::string_view text, const SecretSpellings& spellings, size_t maximumBytes = unbounded) {
    Redacted out;
    for (size_t at = 0; at < text.size();) {
        if (out.text.size() > maximumBytes) {
            out.cut = true;
            break;
        }
        if (const size_t length = spellings.spellingAt(text, at)) {
            out.text += redactedMarker;
            at += length;
        } else if (const auto control = bidiControlAt(text, at)) {
            out.text += inertSpelling(*control);
            at += control->length;
        } else {
            out.text += text[at++];
        }
    }
    return out;
}

// At most `maximumBytes`, cut at a character boundary of its UTF-8 and ended with "…" where cut.
std::string shortened(Redacted text, size_t maximumBytes) {
    if (!text.cut && text.text.size() <= maximumBytes) {
        return std::move(text.text);
    }
    size_t cut = std::min(text.text.size(), maximumBytes - std::min(maximumBytes, cutMarker.size()));
    // A character of UTF-8 has at most three continuation bytes; text that is not UTF-8 is cut anywhere.
    for (int step = 0; step < 3 && cut > 0 && cut < text.text.size() && isContinuationByte(text.text[cut]);
         ++step) {
        --cut;
    }
    text.text.resize(cut);
    return text.text.append(cutMarker);
}

// `text`, unless a spelling of the secret still shows in it (one the marker or the cut completed):
// then the marker alone, or nothing should the marker itself spell it.
std::string checked(std::string text, const SecretSpellings& spellings) {
    if (!spellings.occursIn(text)) {
        return text;
    }
    return spellings.occursIn(redactedMarker) ? "" : std::string(redactedMarker);
}

} // namespace

std::string withoutSecret(std::string_view text, std::string_view secret) {
    const SecretSpellings spellings(secret);
    return checked(redacted(text, spellings).text, spellings);
}

std::string serverMessage(std::string_view text, std::string_view secret) {
    const SecretSpellings spellings(secret);
    return checked(shortened(redacted(text, spellings, serverMessageLength), serverMessageLength), spellings);
}

} // namespace OVBasePackage
