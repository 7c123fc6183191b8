#pragma once

#include <optional>
#include <string>

namespace Services {
struct JSONReply;
}

namespace OVBasePackage {

// What the transcription service's replies mean for a job. Any reply, however malformed, is read into
// an outcome, never a throw; every message is fit to show (see OVServerText.h), `bearerKey` taken out.

struct OVUploadOutcome {
    std::optional<std::string> taskId; // the job was accepted
    std::string failureMessage;        // otherwise, what the user is told
};

struct OVStatusOutcome {
    enum class State {
        pending,       // the job goes on: ask again later
        requestFailed, // the status could not be had this time: ask again, within bounds
        succeeded,     // `text` is the transcription (it may be empty), without the key
        failed,        // the job has ended without a text; `message` says why
    };
    State state;
    std::string text;
    std::string message; // requestFailed and failed
};

OVUploadOutcome readUploadReply(const Services::JSONReply& reply);
OVStatusOutcome readStatusReply(const Services::JSONReply& reply, const std::string& bearerKey);
// What the user is told of a reply that did not come back as JSON from a successful exchange.
std::string failedRequestMessage(const Services::JSONReply& reply);

// The longest job identifier taken from an upload reply; it goes into every status request's address.
inline constexpr size_t maximumTaskIdLength = 256;

} // namespace OVBasePackage
