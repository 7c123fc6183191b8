/*
 * Exercises the HTTP client against a local server that plays back scripted replies and records
 * what it was sent. Replies are delivered through the main queue, so a test sends, pumps that
 * queue until the callback has run, and then looks at both the reply and the server's record.
 * Time-outs follow a clock that the tests advance themselves, so no test waits out a real delay.
 * Failures are expected to arrive as an error inside the reply, with a code that says what went
 * wrong.
 */
#include "Services/HTTPClient.h"

#include "Foundation/RunLoop.h"
#include "Services/LoopbackServer.h"
#include "Services/MainQueuePump.h"
#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

using namespace Services;
using TestSupport::LoopbackServer;
using TestSupport::pumpMainQueueUntil;

namespace {

// Members are destroyed in reverse order, so the client goes before the server it talks to, and
// the runtime that both were built under goes last.
class HTTPClientTest : public testing::Test {
protected:
    // Turns the asynchronous call into a blocking one. The Reply type chooses between send and
    // sendJSON at compile time, as their callbacks take different reply types.
    template <typename Reply> std::optional<Reply> sendAndWait(HTTPRequest request) {
        std::optional<Reply> received;
        auto deliver = [&](Reply reply) {
            EXPECT_TRUE(Foundation::isMainThread());
            received = std::move(reply);
        };
        if constexpr (std::is_same_v<Reply, JSONReply>) {
            client.sendJSON(std::move(request), deliver);
        } else {
            client.send(std::move(request), deliver);
        }
        // A function that returns a value cannot use ASSERT, so a wait that gives up is recorded
        // here and an empty optional is returned. That is why callers assert on the result before
        // reading it.
        EXPECT_TRUE(pumpMainQueueUntil([&] { return received.has_value(); }));
        return received;
    }

    HTTPRequest request(HTTPMethod method, const std::string& target) {
        HTTPRequest request;
        request.method = method;
        request.url = server.address() + target;
        return request;
    }

    TestSupport::TestRuntime runtime;
    LoopbackServer server;
    HTTPClient client;
};

} // namespace

TEST_F(HTTPClientTest, SendsExactlyWhatTheRequestSaysAndDeliversTheReplyOnTheMainThread) {
    struct Case {
        HTTPMethod method;
        std::string target;
        std::string body;
        std::string expectedMethod;
    };
    // The explicit length of 10 is needed because the text holds zero bytes; without it the string
    // would end after "RIFF".
    const std::string binary("RIFF\0\0\xff\xfe\r\n", 10);
    const std::vector<Case> cases = {
        {HTTPMethod::get, "/things?b=2&a=1&c=%20x", "", "GET"},
        {HTTPMethod::post, "/upload?z=last&a=first", binary, "POST"},
        {HTTPMethod::post, "/empty", "", "POST"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.target);
        // Replies are scripted by path alone, so the query is cut off. "/empty" has no '?', find
        // gives npos, and substr then keeps the whole target.
        server.script(item.target.substr(0, item.target.find('?')), {{201, R"({"ok":true})"}});
        auto sent = request(item.method, item.target);
        sent.setValue("Bearer secret", "Authorization");
        sent.setValue("text/plain", "Content-Type");
        // Header names are compared without regard to case, so this replaces the value set just
        // above. The server must see one Content-Type, holding the later value.
        sent.setValue("application/json", "content-type");
        sent.setValue("1", "X-Trace");
        sent.body = item.body;

        auto reply = sendAndWait<HTTPReply>(sent);
        ASSERT_TRUE(reply);
        EXPECT_FALSE(reply->error);
        EXPECT_EQ(reply->statusCode, 201);
        EXPECT_EQ(reply->body, R"({"ok":true})");

        // The record grows across the cases, so the newest entry is the one this case caused.
        const auto received = server.requests().back();
        EXPECT_EQ(received.method, item.expectedMethod);
        const auto mark = item.target.find('?');
        EXPECT_EQ(received.path, item.target.substr(0, mark));
        // The query must arrive as written: "b=2&a=1&c=%20x" is neither sorted nor decoded.
        EXPECT_EQ(received.query, mark == std::string::npos ? "" : item.target.substr(mark + 1));
        EXPECT_EQ(received.header("Authorization"), "Bearer secret");
        EXPECT_EQ(received.headerCount("Content-Type"), 1u);
        EXPECT_EQ(received.header("Content-Type"), "application/json");
        EXPECT_EQ(received.header("X-Trace"), "1");
        // An Expect header would ask the server to approve the request before the body is sent.
        EXPECT_EQ(received.headerCount("Expect"), 0u);
        EXPECT_EQ(received.body, item.body);
    }
}

TEST_F(HTTPClientTest, PostWithoutAContentTypeSendsNone) {
    server.script("/raw", {{200, "done"}});
    auto sent = request(HTTPMethod::post, "/raw");
    // The body looks like form data, yet the client must not label it as such on its own.
    sent.body = "a=b";
    ASSERT_TRUE(sendAndWait<HTTPReply>(sent));
    EXPECT_EQ(server.requests().back().headerCount("Content-Type"), 0u);
}

TEST_F(HTTPClientTest, ABodyFileIsSentAsItIsAndOneThatCannotBeReadFailsTheRequest) {
    TestSupport::ScratchFolder scratch;
    const auto file = scratch / "recording.wav";
    std::string contents(3 << 20, '\0');
    // The pattern repeats every 251 bytes, which does not divide the usual power-of-two buffer
    // sizes, so a lost, repeated or swapped block shows up. It also includes zero bytes and values
    // above 127.
    for (size_t i = 0; i < contents.size(); ++i)
        contents[i] = char(i * 7 % 251);
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the upload opens it.
    std::ofstream(file, std::ios::binary) << contents;
    server.script("/upload", {{200, "taken"}});
    auto upload = request(HTTPMethod::post, "/upload");
    upload.bodyFile = file.string();
    auto reply = sendAndWait<HTTPReply>(upload);
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->error);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().back().header("Content-Length"), std::to_string(contents.size()));
    // Compared inside EXPECT_TRUE so that a mismatch does not print 3 MB of bytes.
    EXPECT_TRUE(server.requests().back().body == contents);

    // One path does not exist and the other is a directory. Both must be refused before anything
    // is sent, which the unchanged request count confirms afterwards.
    for (const auto& unreadable : {scratch / "missing.wav", scratch.path()}) {
        SCOPED_TRACE(unreadable);
        upload.bodyFile = unreadable.string();
        auto refused = sendAndWait<HTTPReply>(upload);
        ASSERT_TRUE(refused && refused->error);
        EXPECT_EQ(refused->error->code, HTTPError::Code::badRequest);
    }
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HTTPClientTest, JSONRepliesAreParsedAndABodyThatIsNotJSONIsAnError) {
    // The three replies are handed out in order, one for each request: the first to the parsed
    // case, the other two to the loop below.
    server.script("/job",
                  {{200, R"({"status":"error","data":{"n":[1,2]}})"}, {200, "<html>busy</html>"}, {200, ""}});

    auto parsed = sendAndWait<JSONReply>(request(HTTPMethod::get, "/job"));
    ASSERT_TRUE(parsed);
    // The "status":"error" inside the body is only data; it does not make the exchange itself a
    // failure.
    EXPECT_FALSE(parsed->error);
    EXPECT_EQ(parsed->statusCode, 200);
    EXPECT_EQ(parsed->json["data"]["n"][1], 2);

    for (const char* label : {"html", "empty"}) {
        SCOPED_TRACE(label);
        auto notJSON = sendAndWait<JSONReply>(request(HTTPMethod::get, "/job"));
        ASSERT_TRUE(notJSON && notJSON->error);
        EXPECT_EQ(notJSON->error->code, HTTPError::Code::badReply);
        EXPECT_TRUE(notJSON->json.is_null());
    }
}

TEST_F(HTTPClientTest, AStatusOutside2xxIsAnErrorUnlessTheBodyIsJSON) {
    const std::string jsonBody = R"({"data":{"task_id":"t1","status":"complete"}})";
    for (int status : {200, 202, 299, 301, 401, 404, 500, 503}) {
        SCOPED_TRACE(status);
        // An upper bound is enough because the list holds no status below 200.
        const bool success = status <= 299;
        // The order of sending matters: the plain request takes the JSON body and the next one
        // takes the HTML. The path is then scripted again for the JSON request.
        server.script("/status", {{status, jsonBody}, {status, "<html>Unavailable</html>"}});
        auto plain = sendAndWait<HTTPReply>(request(HTTPMethod::get, "/status"));
        auto notJSON = sendAndWait<JSONReply>(request(HTTPMethod::get, "/status"));
        server.script("/status", {{status, jsonBody}});
        auto json = sendAndWait<JSONReply>(request(HTTPMethod::get, "/status"));
        ASSERT_TRUE(plain && json && notJSON);
        EXPECT_EQ(plain->statusCode, status);
        EXPECT_EQ(json->statusCode, status);
        EXPECT_EQ(notJSON->statusCode, status);
        EXPECT_EQ(plain->body, jsonBody) << "the body is kept for the log";
        EXPECT_FALSE(json->error) << "a JSON body is read whatever the status";
        EXPECT_EQ(json->json["data"]["status"], "complete");
        ASSERT_TRUE(notJSON->error);
        EXPECT_TRUE(notJSON->json.is_null());
        if (success) {
            EXPECT_FALSE(plain->error);
            EXPECT_EQ(notJSON->error->code, HTTPError::Code::badReply);
        } else {
            ASSERT_TRUE(plain->error);
            EXPECT_EQ(plain->error->code, HTTPError::Code::errorStatus);
            // The status takes precedence over the unreadable body. HTML with 503 is reported as
            // errorStatus with "503" in the message, while the same HTML with 200 is a badReply.
            EXPECT_EQ(notJSON->error->code, HTTPError::Code::errorStatus);
            EXPECT_NE(notJSON->error->message.find(std::to_string(status)), std::string::npos);
        }
    }
}

TEST(JSONReply, ABodyNotReadByTheDeadlineIsATimeOut) {
    TestSupport::TestRuntime runtime;
    // Builds about 1 MB of valid JSON: 100000 small objects, then an empty one that avoids a
    // trailing comma, which makes the 100001 elements counted below.
    std::string body = "[";
    for (int i = 0; i < 100000; ++i)
        body += R"({"a":[1]},)";
    body += "{}]";
    // A deadline equal to the current time counts as already reached. The same body parses when
    // the deadline is one second later.
    const auto late = JSONReply::parsing(HTTPReply::received(200, body), runtime.clock().now());
    ASSERT_TRUE(late.error);
    EXPECT_EQ(late.error->code, HTTPError::Code::timedOut);
    EXPECT_TRUE(late.json.is_null());
    const auto inTime = JSONReply::parsing(HTTPReply::received(200, body), runtime.clock().now() + 1);
    EXPECT_FALSE(inTime.error);
    EXPECT_EQ(inTime.json.size(), 100001u);
}

TEST_F(HTTPClientTest, RepliesLongerThanTheLimitAreCutOffAsTheyArrive) {
    constexpr size_t limit = 1000;
    constexpr size_t hugeSize = size_t(300) << 20;
    const std::string piece(64 << 10, ' ');
    struct Case {
        const char* label;
        LoopbackServer::Reply reply;
        size_t limit;
        bool tooLarge;
    };
    // The small cases stand on either side of the limit: 1000 bytes pass and 1001 fail, with a
    // stated length and with chunks. The large ones show that the limit holds whether the length
    // is announced, hidden by chunking, or never comes to an end.
    const std::vector<Case> cases = {
        {"exactly the limit", {200, std::string(limit, ' ')}, limit, false},
        {"exactly the limit, chunked",
         {200, std::string(limit, ' '), false, true, limit, true},
         limit,
         false},
        {"one byte over", {200, std::string(limit + 1, ' ')}, limit, true},
        {"one byte over, chunked",
         {200, std::string(limit + 1, ' '), false, true, limit + 1, true},
         limit,
         true},
        {"300 MB announced", {200, piece, false, true, hugeSize}, HTTPRequest::defaultMaximumReplySize, true},
        {"300 MB chunked",
         {200, piece, false, true, hugeSize, true},
         HTTPRequest::defaultMaximumReplySize,
         true},
        {"without end", {200, piece, false, true}, HTTPRequest::defaultMaximumReplySize, true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.label);
        server.script("/big", {item.reply});
        // The server's counter runs on through the cases, so only the difference belongs to this
        // one.
        const size_t streamedBefore = server.bytesStreamed();
        auto sent = request(HTTPMethod::get, "/big");
        // Checks the default before it is overridden, as the last three cases rely on it being
        // well below 300 MB.
        EXPECT_EQ(sent.maximumReplySize, HTTPRequest::defaultMaximumReplySize);
        sent.maximumReplySize = item.limit;
        auto reply = sendAndWait<HTTPReply>(sent);
        ASSERT_TRUE(reply);
        if (item.tooLarge) {
            ASSERT_TRUE(reply->error);
            EXPECT_EQ(reply->error->code, HTTPError::Code::tooLarge);
            // A reply that is too long comes back with no body at all, not with the part that did
            // fit.
            EXPECT_TRUE(reply->body.empty());
        } else {
            EXPECT_FALSE(reply->error);
            EXPECT_EQ(reply->body.size(), limit);
        }
        // What the sockets' buffers held when the client hung up, never the whole reply.
        EXPECT_LT(server.bytesStreamed() - streamedBefore, size_t(64) << 20);
    }
}

TEST_F(HTTPClientTest, TimesOutOnTheClockAndNotBefore) {
    struct Case {
        const char* label;
        LoopbackServer::Reply reply;
    };
    // The first case gets no answer at all. The second gets the beginning of one, so a limit on
    // connecting or on the first byte alone would not end it.
    const std::vector<Case> cases = {
        {"no reply", {200, "{}", true}},
        {"a reply that starts and never ends", {200, R"({"data":)", true, true, 0, true}},
    };
    server.script("/fast", {{200, "{}"}});
    for (const auto& item : cases) {
        SCOPED_TRACE(item.label);
        server.script("/slow", {item.reply});
        auto slow = request(HTTPMethod::get, "/slow");
        slow.timeoutInterval = 30;
        std::optional<HTTPReply> slowReply;
        client.send(slow, [&](HTTPReply reply) { slowReply = std::move(reply); });

        // 29.9 of the 30 seconds pass here and the last 0.1 further down, so the test catches a
        // time-out that comes early as well as one that never comes.
        TestSupport::advance(29.9);
        // A later exchange comes and goes while the slow one is still within its time.
        ASSERT_TRUE(sendAndWait<HTTPReply>(request(HTTPMethod::get, "/fast")));
        EXPECT_FALSE(slowReply);

        TestSupport::advance(0.1);
        ASSERT_TRUE(pumpMainQueueUntil([&] { return slowReply.has_value(); }));
        ASSERT_TRUE(slowReply->error);
        EXPECT_EQ(slowReply->error->code, HTTPError::Code::timedOut);
        // Lets the server finish with the request it is still holding before the next case scripts
        // the same path.
        server.releaseHeldRequests();
    }
}

TEST_F(HTTPClientTest, NestingDeeperThanTheJSONReaderTakesIsABadReply) {
    constexpr size_t depth = 100000;
    // The brackets are balanced, so only the depth is at fault. The reply must turn into an error
    // and not exhaust the stack.
    server.script("/deep", {{200, std::string(depth, '[') + std::string(depth, ']')}});
    auto reply = sendAndWait<JSONReply>(request(HTTPMethod::get, "/deep"));
    ASSERT_TRUE(reply && reply->error);
    EXPECT_EQ(reply->error->code, HTTPError::Code::badReply);
    EXPECT_TRUE(reply->json.is_null());
}

TEST_F(HTTPClientTest, ACancelledRequestNeverDelivers) {
    server.script("/held", {{200, "{}", true}});
    server.script("/quick", {{200, "{}"}});
    bool delivered = false;

    // Cancelled while the server still holds it.
    auto held = client.send(request(HTTPMethod::get, "/held"), [&](HTTPReply) { delivered = true; });
    // Waits until the server has the request; cancelling sooner would test a request that was
    // never sent.
    ASSERT_TRUE(pumpMainQueueUntil([&] { return server.requestCount() == 1; }));
    held->cancel();
    server.releaseHeldRequests();

    // Cancelled after its reply reached the main queue but before the queue ran it.
    auto quick = client.send(request(HTTPMethod::get, "/quick"), [&](HTTPReply) { delivered = true; });
    // Waits for the delivery to be queued without running it, which leaves a moment in which
    // cancel has to stop a reply that has already come in.
    ASSERT_TRUE(TestSupport::waitForPostedTask());
    quick->cancel();

    // A request sent afterwards arrives, and by then neither cancelled one has delivered.
    ASSERT_TRUE(sendAndWait<HTTPReply>(request(HTTPMethod::get, "/quick")));
    // Moves the clock on two minutes, so that a time-out falling due in that span cannot call a
    // cancelled request's callback unnoticed.
    TestSupport::advance(120);
    EXPECT_FALSE(delivered);
    EXPECT_TRUE(held->isCancelled());
}

TEST_F(HTTPClientTest, FailuresAreReportedNotThrown) {
    // Starting a server and then destroying it yields an address whose port was just free, so a
    // connection to it finds nobody listening.
    auto refused = std::make_unique<LoopbackServer>();
    const std::string deadAddress = refused->address();
    refused.reset();

    struct Case {
        const char* label;
        std::string url;
        std::pair<std::string, std::string> header;
        HTTPError::Code expected;
    };
    const std::vector<Case> cases = {
        {"nobody listening", deadAddress + "/x", {"Accept", "*/*"}, HTTPError::Code::cannotConnect},
        {"scheme other than http", "ftp://127.0.0.1/x", {"Accept", "*/*"}, HTTPError::Code::badRequest},
        {"not a URL", "::not a url::", {"Accept", "*/*"}, HTTPError::Code::badRequest},
        {"header value with a line break",
         server.address() + "/x",
         {"X-Key", "a\r\nX-Injected: 1"},
         HTTPError::Code::badRequest},
        {"header name with a colon", server.address() + "/x", {"X:Key", "a"}, HTTPError::Code::badRequest},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.label);
        HTTPRequest sent;
        sent.url = item.url;
        // setValue takes the value first and the name second, hence the swapped pair.
        sent.setValue(item.header.second, item.header.first);
        auto reply = sendAndWait<HTTPReply>(sent);
        ASSERT_TRUE(reply && reply->error);
        EXPECT_EQ(reply->error->code, item.expected);
        EXPECT_FALSE(reply->error->message.empty());
    }
    // The two header cases point at the live server, so a count of zero shows that they were
    // refused before anything was sent.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(HTTPClientTLS, RefusesAServerWhoseCertificateIsNotTrusted) {
    TestSupport::ScratchFolder scratch(false);
    const auto certificate = scratch / "cert.pem";
    const auto key = scratch / "key.pem";
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
        "subjectAltName=IP:127.0.0.1 -keyout '" +
        key.string() + "' -out '" + certificate.string() + "' >/dev/null 2>&1";
    VELMORA_REQUIRE_PROGRAMS("openssl");
    if (std::system(command.c_str()) != 0) {
        // An openssl that cannot carry out the command, for instance one that does not know
        // "-addext", skips the test and does not fail it.
        GTEST_SKIP() << "openssl could not make a certificate";
    }
    TestSupport::TestRuntime runtime;
    LoopbackServer server(certificate, key);
    server.script("/secure", {{200, "{}"}});
    HTTPClient client;
    HTTPRequest sent;
    sent.url = server.address("https") + "/secure";
    std::optional<HTTPReply> reply;
    client.send(sent, [&](HTTPReply received) { reply = std::move(received); });
    ASSERT_TRUE(pumpMainQueueUntil([&] { return reply.has_value(); }));
    ASSERT_TRUE(reply->error);
    EXPECT_EQ(reply->error->code, HTTPError::Code::secureConnectionFailed);
    // The handshake has to fail before the request goes out, so the server must not have seen its
    // path or headers.
    EXPECT_EQ(server.requestCount(), 0u);
}
