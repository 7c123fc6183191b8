#include "Services/HTTPReply.h"

namespace Services {

HTTPReply HTTPReply::received(long statusCode, std::string body) {
    HTTPReply reply{statusCode, std::move(body), std::nullopt};
    if (statusCode < 200 || statusCode > 299) {
        reply.error = HTTPError{HTTPError::Code::errorStatus,
                                "The server answered with status " + std::to_string(statusCode) + "."};
    }
    return reply;
}

JSONReply JSONReply::parsing(HTTPReply reply) {
    JSONReply parsed{reply.statusCode, std::move(reply.body), nullptr, std::move(reply.error)};
    if (parsed.error) {
        return parsed;
    }
    if (auto json = Foundation::JSONSerialization::jsonObject(parsed.body)) {
        parsed.json = std::move(*json);
    } else {
        parsed.error = HTTPError{HTTPError::Code::badReply, "The reply is not JSON."};
    }
    return parsed;
}

} // namespace Services
