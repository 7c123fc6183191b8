// The transcription client's handling of a reply: an HTTP status and body become a JSON reply, then an
// upload outcome and a status outcome, and the body a message. Whatever arrives, nothing
// throws, every failure has a message, lengths stay bounded and the key never comes out, in no spelling.
//
// Input: two bytes of status code (big-endian, taken modulo 600), one byte of key length (modulo 24)
// and that many bytes of a second key for the text functions, then the body.

#include "OVBasePackage/Transcription/OVServerText.h"
#include "OVBasePackage/Transcription/OVTranscriptionReply.h"
#include "OVBasePackage/Transcription/SecretSpellings.h"
#include "Services/HTTPReply.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace OVBasePackage;

namespace {

// The key the replies are read with: shaped like a real one, and spelt differently inside JSON.
const std::string bearerKey = "k3y-Fuzz/Secret";
// Room the marker takes where the end of a text is redacted once more.
constexpr size_t markerSlack = 32;

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "transcription_reply: %s\n", what);
        std::abort();
    }
}

// Whether the text spells the secret in any way a reply can carry it.
bool holds(std::string_view text, std::string_view secret) {
    return SecretSpellings(secret).occursIn(text);
}

void checkReplyReading(long statusCode, const std::string& body) {
    const auto reply = Services::JSONReply::parsing(Services::HTTPReply::received(statusCode, body));
    const bool successStatus = statusCode >= 200 && statusCode <= 299;
    require(successStatus || reply.error || Foundation::JSONSerialization::jsonObject(body),
            "an error status without a JSON body was taken as success");
    require(!reply.error || reply.json.is_null(), "an error reply carries JSON");

    const auto upload = readUploadReply(reply);
    if (upload.taskId) {
        require(!reply.error, "a failed request gave a job");
        require(!upload.taskId->empty() && upload.taskId->size() <= maximumTaskIdLength, "job identifier");
    } else {
        require(!upload.failureMessage.empty(), "a failed upload without a message");
    }

    using State = OVStatusOutcome::State;
    const auto status = readStatusReply(reply, bearerKey);
    switch (status.state) {
    case State::requestFailed:
        require(reply.error || !successStatus, "a readable reply counted as a failed request");
        [[fallthrough]];
    case State::failed:
        require(!status.message.empty(), "a failed job without a message");
        require(status.message.size() <= serverMessageLength + markerSlack, "a message too long");
        require(!holds(status.message, bearerKey), "the key in a message");
        break;
    case State::succeeded:
        require(!holds(status.text, bearerKey), "the key in the text");
        [[fallthrough]];
    case State::pending:
        require(!reply.error, "a failed request read as a job's state");
        require(status.state != State::pending || successStatus, "an error status read as a pending job");
        break;
    }
}

void checkServerText(const std::string& body, std::string_view secret) {
    const auto message = serverMessage(body, secret);
    require(!holds(message, secret), "the key in a message");
    require(message.size() <= serverMessageLength + markerSlack, "a message too long");
    require(!holds(withoutSecret(body, secret), secret), "the key left in a text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    const long statusCode = ((data[0] << 8) | data[1]) % 600;
    const size_t keyLength = std::min<size_t>(data[2] % 24, size - 3);
    const std::string key(reinterpret_cast<const char*>(data + 3), keyLength);
    const std::string body(reinterpret_cast<const char*>(data + 3 + keyLength), size - 3 - keyLength);

    checkReplyReading(statusCode, body);
    checkServerText(body, bearerKey);
    checkServerText(body, key);
    return 0;
}
