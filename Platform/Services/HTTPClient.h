#pragma once

#include "Services/HTTPRequest.h"

#include "Foundation/JSON.h"

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Services {

struct HTTPError {
    enum class Code {
        badRequest,             // the URL or a header cannot be sent as given
        cannotConnect,          // no connection to the host
        secureConnectionFailed, // TLS failed, the server's certificate included
        timedOut,               // no whole reply within the request's time-out
        badReply,               // a JSON exchange whose reply body is not JSON
        transferFailed,         // any other failure on the way
    };
    Code code;
    std::string message;
};

// What came back: a status code and a body, or an error. The status code alone is no error.
struct HTTPReply {
    long statusCode = 0;
    std::string body;
    std::optional<HTTPError> error;
};

struct JSONReply {
    long statusCode = 0;
    Foundation::JSON json; // null when there is an error
    std::optional<HTTPError> error;
};

// A request on its way. Its completion belongs to the main thread: it is called there, and released
// there. Cancelled (on the main thread), the request drops its completion at once and never delivers.
class HTTPTask {
public:
    void cancel();
    bool isCancelled() const { return cancelled_; }

private:
    friend class HTTPClient;
    template <typename Reply> static void deliverOnMain(std::shared_ptr<HTTPTask> task, Reply reply);

    std::atomic<bool> cancelled_{false};
    std::any completion_; // a std::function taking the reply; main thread only
    std::function<void()> wakeClient_;
};

// HTTP over libcurl. Transfers run on the client's own thread; replies are delivered on the main queue.
// TLS certificates and host names are always verified. Time-outs are measured on the current Clock.
class HTTPClient {
public:
    HTTPClient();
    // Drops whatever is still on its way: those requests never deliver.
    ~HTTPClient();
    HTTPClient(const HTTPClient&) = delete;
    HTTPClient& operator=(const HTTPClient&) = delete;

    static HTTPClient& shared();

    std::shared_ptr<HTTPTask> send(HTTPRequest request, std::function<void(HTTPReply)> completion);
    // The reply body is parsed as JSON before it is delivered; a body that is not JSON is an error.
    std::shared_ptr<HTTPTask> sendJSON(HTTPRequest request, std::function<void(JSONReply)> completion);

    struct Impl;
    using Finish = std::function<void(std::shared_ptr<HTTPTask>, HTTPReply)>;

private:
    std::shared_ptr<HTTPTask> enqueue(HTTPRequest request, std::any completion, Finish finish);

    std::shared_ptr<Impl> impl_;
};

} // namespace Services
