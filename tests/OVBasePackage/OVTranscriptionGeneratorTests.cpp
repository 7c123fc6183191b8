/*
 * Runs whole transcription jobs against a loopback server and checks what the user is told, what
 * is sent and what is logged. A job uploads the audio to /transcribe/generate, takes a task id
 * from the reply, asks /transcribe/status at once and then again one poll delay after a reply,
 * until a final state, too many failures in a row or the time limit ends it. The tests script the
 * server's replies, start a job and then take turns between moving the clock with advance() and
 * pumping the main queue, where replies are handled. The fixture gathers the outcome, log lines
 * and progress reports that the checks read. A status reply is often held at the server until the
 * clock has stopped, so that time and network traffic cannot overtake one another.
 */
#include "OVBasePackage/Transcription/OVTranscriptionGenerator.h"

#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Foundation/Timer.h"
#include "Services/HTTPClient.h"
#include "Services/LoopbackServer.h"
#include "Services/MainQueuePump.h"
#include "support/ScopedLocale.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

using namespace OVBasePackage;

using TestSupport::advance;
using TestSupport::LoopbackServer;
using TestSupport::runUntilIdle;

namespace {

// The default bearer key. TearDown() looks for exactly this text in the log of every test, so a
// reply that echoes it also tests the log.
const std::string key = "key-123";
// Holds zero bytes, a byte above 127 and a line break, so an upload that treated the audio as text
// would change it. The length of 16 is given because the constructor would otherwise stop at the
// first zero byte, after five characters.
const std::string audioBytes("RIFF\x24\0\0\0WAVE\xff\x00\r\n", 16);

// What the completion was called with. A successful job carries a text and no message, a failed
// one a message and no text.
struct Outcome {
    bool success;
    std::optional<std::string> text;
    std::optional<std::string> message;
};

// Gives each test its own server, generator and audio file, and records what the generator
// reports. Request counts add up over the whole test, so a test that runs several jobs must take
// the count before a job and compare with that.
class TranscriptionGeneratorTest : public testing::Test {
protected:
    void SetUp() override {
        // The slash at the end checks that the address and the path are joined without doubling
        // it: the server is still expected to see "/transcribe/generate".
        setenv("VELMORA_BACKEND_URL", (server.address() + "/").c_str(), 1);
        audio = Foundation::URL::fileURL((scratch / "take 1.wav").string());
        Foundation::FileManager::defaultManager().writeAtomically(audio.path(), audioBytes);
        // The sink and the progress handler write into this fixture, so both must be out of use
        // before it is destroyed; TearDown() sees to that.
        Foundation::setLogSink([this](const std::string& line) { log.push_back(line); });
        generator->progressHandler = [this](double progress) {
            progressReports.push_back(progress);
            // Shares one list with the completion, so that a test can check which of the two came
            // first.
            events.push_back("progress");
        };
    }

    void TearDown() override {
        // Ends a job that a test left running, before the members its callbacks write to go away.
        generator->cancel();
        Foundation::setLogSink(nullptr);
        // Environment variables belong to the whole process and would otherwise carry over into
        // the next test.
        unsetenv("VELMORA_BACKEND_URL");
        unsetenv("VELMORA_TRANSCRIPTION_TIME_LIMIT");
        // Runs after every test of the fixture, whatever it was about. A test that clears the log
        // takes the cleared lines out of this check and has to look at them itself.
        for (const auto& line : log) {
            EXPECT_EQ(line.find(key), std::string::npos) << line;
        }
    }

    // Starts a job with the fixture's audio and key, and records its end in `outcome`. Returns
    // before the upload's reply is handled, so the caller has to pump the main queue.
    void start(const std::string& appId = "velmora_pro", const std::string& profileId = "P1",
               const std::string& language = "fr") {
        generator->generateTranscription(profileId, appId, bearerKey, audio, language,
                                         [this](bool success, auto text, auto message) {
                                             // A second call within one job fails here. For the
                                             // same reason a test that runs several jobs must
                                             // reset `outcome` before it starts the next one.
                                             EXPECT_FALSE(outcome) << "completion called twice";
                                             outcome = Outcome{success, text, message};
                                             events.push_back("completion");
                                         });
    }

    // Runs the next reply from the server once it reaches the main queue. With more than one reply on
    // its way, use answerStatusRequest() or wait for the outcome instead.
    void handleNextReply() {
        ASSERT_TRUE(TestSupport::waitForPostedTask());
        runUntilIdle();
    }

    // Counts over all jobs of the test and takes what has arrived at this moment, without waiting.
    // To show that no request was sent, use statusRequestsSoFar(), which allows for one still on
    // its way.
    size_t statusRequestCount() const {
        size_t count = 0;
        for (const auto& request : server.requests()) {
            count += request.path == "/transcribe/status";
        }
        return count;
    }

    // The status requests the server has received so far, after a request of our own has gone the same
    // way and come back, so that a status request sent before it has had its time to arrive.
    size_t statusRequestsSoFar() {
        // The probe counts in server.requestCount() but not in the result, which looks at the
        // status path alone. Waiting for it pumps the main queue, so other replies that have
        // arrived may be handled too.
        bool returned = false;
        Services::HTTPRequest probe;
        probe.url = server.address() + "/probe";
        Services::HTTPClient::shared().send(probe, [&](Services::HTTPReply) { returned = true; });
        EXPECT_TRUE(TestSupport::pumpMainQueueUntil([&] { return returned; }));
        return statusRequestCount();
    }

    // For status replies the server holds: once the server has the `count`th status request, lets its
    // reply go and handles it.
    void answerStatusRequest(size_t count) {
        ASSERT_TRUE(TestSupport::pumpMainQueueUntil([&] { return statusRequestCount() >= count; }));
        server.releaseHeldRequests();
        handleNextReply();
    }

    // Before the clock moves past a held request's time-out, the server must have it.
    void waitUntilServerHas(size_t requests) {
        ASSERT_TRUE(TestSupport::pumpMainQueueUntil([&] { return server.requestCount() >= requests; }));
    }

    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    // Handles the job's status replies one by one, each poll delay apart, until the job ends; at most
    // `limit` of them, after `earlier` status requests of the test. Status requests are held
    // (holdRequestsTo) and each is let go only after the clock has moved, so that no reply is handled
    // while it moves. Answers how many it handled.
    size_t handleStatusRepliesUntilTheEnd(size_t earlier, size_t limit) {
        size_t handled = 0;
        // A failed ASSERT in answerStatusRequest() returns from that helper and not from this
        // loop, so the loop has to ask for it. Without that, one missing request would be waited
        // for again in each further round.
        while (handled < limit && !outcome && !HasFatalFailure()) {
            // The first status request follows the upload's reply at once, so the clock must not
            // move before it is answered.
            if (handled > 0) {
                advance(OVTranscriptionGenerator::statusPollDelay);
                if (outcome) {
                    break; // ended without another request
                }
            }
            // Requests are counted from the start of the test. With 24 earlier requests and two
            // handled here, this waits for the 27th.
            answerStatusRequest(earlier + handled + 1);
            ++handled;
        }
        return handled;
    }

    // Starts a job that `upload` answers, then handles `replies` as its status replies one by one until
    // it ends. Answers how many it handled.
    size_t runJob(const LoopbackServer::Reply& upload, const std::vector<LoopbackServer::Reply>& replies) {
        server.script("/transcribe/generate", {upload});
        server.script("/transcribe/status", replies);
        server.holdRequestsTo("/transcribe/status");
        // Taken before the job starts, since its first status request may reach the server as soon
        // as the upload's reply has been handled.
        const size_t earlier = statusRequestCount();
        start();
        handleNextReply();
        // One more than the scripted replies, so a job that goes on after the last of them gives a
        // count that is too high instead of passing unnoticed. If the upload's reply already ended
        // the job, the result is 0.
        return handleStatusRepliesUntilTheEnd(earlier, replies.size() + 1);
    }

    // Lets a test show that no log line grows with the size of a reply. Gives 0 for an empty log.
    size_t longestLogLine() const {
        size_t longest = 0;
        for (const auto& line : log) {
            longest = std::max(longest, line.size());
        }
        return longest;
    }

    // Members are destroyed in reverse order, so the runtime outlives the server and the generator
    // declared below it.
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    LoopbackServer server;
    // Created before SetUp() sets the environment and used for every job of a test. Tests that
    // change the address or the time limit between jobs therefore need the generator to read them
    // anew for each job.
    std::shared_ptr<OVTranscriptionGenerator> generator = std::make_shared<OVTranscriptionGenerator>();
    Foundation::URL audio;
    // The key start() passes on. A test may replace it, but TearDown() and
    // expectTranscriptionHeaders() go on comparing with `key`.
    std::string bearerKey = key;
    std::vector<std::string> log;
    std::vector<double> progressReports;
    // "progress" and "completion" in the order in which they were called.
    std::vector<std::string> events;
    std::optional<Outcome> outcome;
};

// Both texts are taken by value because they are lowered in place.
bool containsIgnoringCase(std::string text, std::string part) {
    for (auto* each : {&text, &part}) {
        std::transform(each->begin(), each->end(), each->begin(),
                       [](unsigned char c) { return std::tolower(c); });
    }
    return text.find(part) != std::string::npos;
}

// Uploads and status requests carry the same headers. The count catches a Content-Type that was
// added a second time rather than replaced, which comparing the value alone could miss.
void expectTranscriptionHeaders(const LoopbackServer::Request& request) {
    EXPECT_EQ(request.header("Authorization"), "Bearer " + key);
    EXPECT_EQ(request.headerCount("Content-Type"), 1u);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
}

} // namespace

TEST_F(TranscriptionGeneratorTest, UploadsPollsEveryFiveSecondsAfterEachReplyAndFinishesWithTheText) {
    // The slash, space and ampersand in the task id would break the status query if they were not
    // escaped; it must arrive as "abc%2F1%20%26x".
    server.script("/transcribe/generate", {{200, R"({"data":{"task_id":"abc/1 &x"}})"}});
    server.script("/transcribe/status",
                  {{200, R"({"data":{"status":"processing"}})", true},
                   {200, R"({"data":{"status":"queued"}})", true},
                   {200, R"({"data":{"status":"complete","text":"Hello there."}})", true}});
    start("velmora pro&x=1", "P1", "fr");
    handleNextReply(); // the upload's reply; the first status request goes out at once
    answerStatusRequest(1);

    for (size_t poll = 2; poll <= 3; ++poll) {
        SCOPED_TRACE(poll);
        // Stops a hundredth of a second before the poll is due to show that it is not early, then
        // moves the rest of the way to show that it is not late. For the second poll the server
        // must have one request at 4.99 seconds and the second after 5.
        advance(OVTranscriptionGenerator::statusPollDelay - 0.01);
        EXPECT_EQ(statusRequestsSoFar(), poll - 1);
        advance(0.01);
        answerStatusRequest(poll);
    }

    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->success);
    EXPECT_EQ(outcome->text, "Hello there.");
    EXPECT_FALSE(outcome->message);

    const auto requests = server.requests();
    // The upload is the first request the server saw. Later entries include the probes of
    // statusRequestsSoFar(), which is why the loop below picks out the status path.
    const auto& upload = requests.front();
    EXPECT_EQ(upload.method, "POST");
    EXPECT_EQ(upload.path, "/transcribe/generate");
    EXPECT_EQ(upload.query, "app_id=velmora%20pro%26x%3D1&profile_id=P1&language=fr");
    EXPECT_EQ(upload.body, audioBytes);
    expectTranscriptionHeaders(upload);
    for (const auto& request : requests) {
        if (request.path == "/transcribe/status") {
            EXPECT_EQ(request.method, "GET");
            EXPECT_EQ(request.query, "task_id=abc%2F1%20%26x");
            EXPECT_TRUE(request.body.empty());
            expectTranscriptionHeaders(request);
        }
    }

    // One report a second after acceptance, then 1.0 once more after the completion has run.
    runUntilIdle();
    // Two waits of five seconds give ten reports, from 1/40 to 10/40, and the end of the job adds
    // the eleventh.
    ASSERT_EQ(progressReports.size(), 11u);
    for (size_t second = 1; second <= 10; ++second) {
        EXPECT_DOUBLE_EQ(progressReports[second - 1], second / 40.0);
    }
    EXPECT_EQ(progressReports.back(), 1.0);
    // The last event is the final progress report, so the completion has to be the one before it.
    EXPECT_EQ(events[events.size() - 2], "completion");
    EXPECT_FALSE(generator->progressTimer);
    // A timer or poll left running would show within this minute, as an extra report or a fourth
    // status request.
    advance(60);
    EXPECT_EQ(progressReports.size(), 11u);
    EXPECT_EQ(statusRequestsSoFar(), 3u);
}

TEST_F(TranscriptionGeneratorTest, AStatusRequestThatTimesOutIsRepeatedAndProgressStopsAtOne) {
    server.script("/transcribe/generate", {{200, R"({"data":{"task_id":"t1"}})"}});
    server.script("/transcribe/status",
                  {{200, "{}", true}, {200, R"({"data":{"status":"complete","text":""}})"}});
    start();
    handleNextReply();
    // The upload and the first status request.
    waitUntilServerHas(2);

    advance(Services::HTTPRequest::defaultTimeoutInterval);
    // The time-out may already have been handled while the clock moved.
    EXPECT_TRUE(
        TestSupport::pumpMainQueueUntil([&] { return logged("Status Error:  The request timed out."); }));
    EXPECT_FALSE(outcome);
    // The held reply is let go only now, when the client has given up on that request, so it
    // cannot stand in for the time-out.
    server.releaseHeldRequests();

    advance(OVTranscriptionGenerator::statusPollDelay);
    handleNextReply();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->success);
    EXPECT_EQ(outcome->text, "");
    runUntilIdle();
    // One report for each second of the time-out and of the poll delay after it, 65 in all, and
    // the final one. Second 39 reports 39/40 and second 40 reports 1.0; from there the value stays
    // at 1.0 although the job is still running.
    EXPECT_EQ(progressReports.size(), 66u);
    EXPECT_EQ(progressReports[38], 39 / 40.0);
    for (size_t index = 39; index < progressReports.size(); ++index) {
        EXPECT_EQ(progressReports[index], 1.0);
    }
}

TEST_F(TranscriptionGeneratorTest, StatusRepliesThatEndTheJob) {
    struct Case {
        const char* label;
        std::string body;
        bool success;
        std::optional<std::string> text;
        std::optional<std::string> message; // "*": a message of our own
        int httpStatus = 200;
    };
    // The state is read from "data" alone: the case with an empty text has "error" beside it and
    // still succeeds. A final state also counts when the HTTP status is 500. An empty text is a
    // valid result, while a missing text or one of another type is a failure.
    const std::vector<Case> cases = {
        {"error with a text", R"({"data":{"status":"error","text":"half","error":"Audio too short"}})", false,
         std::nullopt, "Audio too short"},
        {"error with an empty message", R"({"data":{"status":"error","error":""}})", false, std::nullopt,
         "*"},
        {"error with a message that is not a text", R"({"data":{"status":"error","error":{"a":1}}})", false,
         std::nullopt, "*"},
        {"complete with an empty text", R"({"data":{"status":"complete","text":""},"status":"error"})", true,
         "", std::nullopt},
        {"complete without a text", R"({"data":{"status":"complete"}})", false, std::nullopt, "*"},
        {"text not a text", R"({"data":{"status":"complete","text":["Hello"]}})", false, std::nullopt, "*"},
        {"an error status with a final state", R"({"data":{"status":"complete","text":"read"}})", true,
         "read", std::nullopt, 500},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.label);
        outcome.reset();
        server.script("/transcribe/generate", {{200, R"({"data":{"task_id":"t1"}})"}});
        server.script("/transcribe/status", {{item.httpStatus, item.body}});
        start();
        ASSERT_TRUE(TestSupport::pumpMainQueueUntil([&] { return outcome.has_value(); }));
        EXPECT_EQ(outcome->success, item.success);
        EXPECT_EQ(outcome->text, item.text);
        // The wording is left open here; what matters is that the user is given some message when
        // the service sends no usable one.
        if (item.message == "*") {
            ASSERT_TRUE(outcome->message);
            EXPECT_FALSE(outcome->message->empty());
        } else {
            EXPECT_EQ(outcome->message, item.message);
        }
        const size_t polls = statusRequestsSoFar();
        // Long enough for six more polls, had the job not really ended.
        advance(30);
        EXPECT_EQ(statusRequestsSoFar(), polls);
    }
}

TEST_F(TranscriptionGeneratorTest, StatusRepliesWithoutAFinalStatePollAgain) {
    // JSON that can be read but holds no state where one is expected: beside "data", as a number,
    // in an array, or with a text in place of the object. None of these may end the job, nor may
    // five such replies in a row.
    const std::vector<std::string> notFinal = {R"({"status":"complete"})", R"({"data":{"status":7}})",
                                               R"(["complete"])", R"({"data":"complete"})",
                                               R"({"data":{"status":"processing"}})"};
    std::vector<LoopbackServer::Reply> replies;
    for (const auto& body : notFinal)
        replies.push_back({200, body});
    replies.push_back({200, R"({"data":{"status":"complete","text":"Done."}})"});
    // Five replies without a final state and the one that ends the job, so six must be handled.
    EXPECT_EQ(runJob({500, R"({"data":{"task_id":"t1"}})"}, replies), replies.size());
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->success) << "an upload reply with a job is read whatever its status";
    EXPECT_EQ(outcome->text, "Done.");
}

// The limit is read the same under every locale and the message says it as it was set.
TEST_F(TranscriptionGeneratorTest, AJobThatStaysPendingEndsAtItsTimeLimit) {
    // At a poll delay of five seconds these limits give 24, 6 and 18 status requests. The two
    // fractions are there for locales that write a decimal comma, where a number parser that
    // follows the locale would stop at the point and read "1.5" as 1.
    const struct {
        const char* minutes;
        const char* locale;
        size_t seconds;
        const char* said;
    } cases[] = {
        {"2", "C", 120, "2 minutes"},
        {"0.5", "tr_TR.UTF-8", 30, "30 seconds"},
        {"1.5", "de_DE.UTF-8", 90, "1.5 minutes"},
    };
    // Scripted once for all three cases: the same pending reply has to serve every poll.
    server.script("/transcribe/status", {{200, R"({"data":{"status":"processing"}})"}});
    server.holdRequestsTo("/transcribe/status");
    size_t earlier = 0; // status requests of the cases before
    for (const auto& item : cases) {
        SCOPED_TRACE(item.minutes);
        TestSupport::ScopedLocale running(item.locale);
        setenv("VELMORA_TRANSCRIPTION_TIME_LIMIT", item.minutes, 1);
        outcome.reset();
        server.script("/transcribe/generate", {{200, R"({"data":{"task_id":"t1"}})"}});
        start();
        handleNextReply();
        // One status request every five seconds from the start until the limit, and none at its end.
        const size_t polls = item.seconds / size_t(OVTranscriptionGenerator::statusPollDelay);
        // The bound leaves room beyond the expected count. After the last reply the helper still
        // moves the clock by one delay, which brings the job to its limit, and it would also count
        // a request sent too many.
        EXPECT_EQ(handleStatusRepliesUntilTheEnd(earlier, polls + 2), polls);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->success);
        EXPECT_EQ(outcome->message, "The transcription did not finish within " + std::string(item.said) +
                                        ". Please try again later.");
        advance(60);
        // Carries the count on to the next case: 0, then 24, then 30.
        earlier += polls;
        EXPECT_EQ(statusRequestsSoFar(), earlier);
        EXPECT_FALSE(generator->progressTimer);
    }
}

TEST_F(TranscriptionGeneratorTest, UploadsThatFailEndTheJobWithAMessageAndWithoutPolling) {
    // 64 KB of spaces, which the two oversized replies are made of.
    const std::string piece(64 << 10, ' ');
    struct Case {
        const char* label;
        LoopbackServer::Reply reply;
        const char* message;  // a part of the message the user reads
        const char* logLine;  // empty: not checked
        bool nobodyListening; // the backend's address is that of a server that has gone
    };
    // A job can be turned down by the HTTP status or by a "status" inside the JSON, as in the
    // first case, where a usable task id does not save it. A task id must be a text, not empty and
    // shorter than 257 characters. Where a log line is given, it names status and length, and the
    // byte count is that of the body as sent, such as 24 for the HTML page.
    const std::vector<Case> cases = {
        {"status 409", {200, R"({"status":409,"data":{"task_id":"abc"}})"}, "turned the job down", "", false},
        {"empty task id", {200, R"({"data":{"task_id":""}})"}, "did not return a job", "", false},
        {"task id not a text", {200, R"({"data":{"task_id":17}})"}, "did not return a job", "", false},
        {"task id too long",
         {200, R"({"data":{"task_id":")" + std::string(257, 'a') + R"("}})"},
         "did not return a job",
         "",
         false},
        {"data not an object", {200, R"({"data":"abc"})"}, "did not return a job", "", false},
        {"not JSON",
         {200, "<html>Bad gateway</html>"},
         "could not be read",
         "Error:  The reply is not JSON. (upload reply, status 200, 24 bytes)",
         false},
        {"error status",
         {502, "Bad gateway"},
         "error (status 502)",
         "Error:  The server answered with status 502. (upload reply, status 502, 11 bytes)",
         false},
        {"error status with JSON but no job",
         {500, R"({"error":"overloaded"})"},
         "error (status 500)",
         "JSON:  upload reply, status 500, 22 bytes",
         false},
        {"key refused",
         {401, R"({"error":"key key-123 unknown"})"},
         "refused the request (status 401)",
         "JSON:  upload reply, status 401, 31 bytes",
         false},
        {"key refused without JSON",
         {403, "Forbidden"},
         "refused the request (status 403)",
         "Error:  The server answered with status 403. (upload reply, status 403, 9 bytes)",
         false},
        {"job turned down by its status", {409, "{}"}, "turned the job down", "", false},
        {"no reply within the time-out",
         {200, "{}", true},
         "did not answer in time",
         "Error:  The request timed out.",
         false},
        {"300 MB reply", {200, piece, false, true, size_t(300) << 20}, "too large", "", false},
        {"reply without end", {200, piece, false, true, 0, true}, "too large", "", false},
        {"connection refused", {200, "{}"}, "Could not connect", "", true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.label);
        outcome.reset();
        progressReports.clear();
        server.script("/transcribe/generate", {item.reply});
        if (item.nobodyListening) {
            // The server is destroyed at the end of this block, so its address is a real one on
            // which nobody answers when the job starts.
            auto gone = std::make_unique<LoopbackServer>();
            setenv("VELMORA_BACKEND_URL", gone->address().c_str(), 1);
        }
        const size_t earlier = server.requestCount();
        start();
        // The request must be at the server before the clock passes the upload's own time-out, and
        // its reply stays held until the outcome is there.
        if (item.reply.hold) {
            waitUntilServerHas(earlier + 1);
            advance(OVTranscriptionGenerator::uploadTimeoutInterval);
        }
        ASSERT_TRUE(TestSupport::pumpMainQueueUntil([&] { return outcome.has_value(); }));
        server.releaseHeldRequests();
        // Puts the address back for the next case.
        setenv("VELMORA_BACKEND_URL", server.address().c_str(), 1);
        EXPECT_FALSE(outcome->success);
        EXPECT_FALSE(outcome->text);
        ASSERT_TRUE(outcome->message);
        EXPECT_NE(outcome->message->find(item.message), std::string::npos) << *outcome->message;
        if (*item.logLine) {
            EXPECT_TRUE(logged(item.logLine)) << log.back();
        }
        EXPECT_LT(longestLogLine(), 600u);
        advance(10);
        // Progress starts when a job is accepted, so ten more seconds must bring no report for one
        // that was not.
        EXPECT_TRUE(progressReports.empty());
    }
    EXPECT_EQ(statusRequestsSoFar(), 0u);
}

TEST_F(TranscriptionGeneratorTest, ADeeplyNestedReplyEndsTheJobWithAMessageAndAShortLogLine) {
    // Brackets that match, so this is well-formed JSON of 200,000 bytes. A parser that calls
    // itself for each level could run out of stack on it.
    constexpr size_t depth = 100000;
    server.script("/transcribe/generate", {{200, std::string(depth, '[') + std::string(depth, ']')}});
    start();
    handleNextReply();
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->success);
    EXPECT_TRUE(outcome->message);
    EXPECT_LT(longestLogLine(), 600u);
}

TEST_F(TranscriptionGeneratorTest, ARepliesLogLineNamesItsRequestStatusAndLengthOnly) {
    // A little over one megabyte, with a line break near the start. A log line that quoted the
    // body would be very long or split in two.
    const std::string body = "{\n\"data\": {\"text\":\"" + std::string(1 << 20, 'a') + "\"}}";
    server.script("/transcribe/generate", {{200, body}});
    start();
    handleNextReply();
    ASSERT_FALSE(log.empty());
    // The first line of the log, so nothing may be logged between the start of the job and its
    // reply.
    EXPECT_EQ(log.front(), "JSON:  upload reply, status 200, " + std::to_string(body.size()) + " bytes");
}

// No spelling of the key reaches the log, however the service writes it: the log holds nothing of a
// reply's body. The screen redacts the spellings it knows; the rest it shows as the service wrote them,
// as no list of spellings is ever complete.
TEST_F(TranscriptionGeneratorTest, TheKeyInAReplyIsRedactedOnScreenAndNeverLogged) {
    // Has a slash, a plus and both cases, so that percent-encoding, JSON escapes, form encoding
    // and a change of case each give a different spelling.
    bearerKey = "zK9/vQ+wLp3xT7mA";
    struct Case {
        std::string spelling; // as the reply's JSON writes it
        bool redactedOnScreen;
    };
    // The redacted spellings are percent-encoding in either case, other letter case, JSON escapes,
    // a space for the plus, and Base64 with and without its padding. The others have a line break
    // inside the key, are percent-encoded twice, or use HTML entities or hexadecimal.
    const std::vector<Case> cases = {
        {"zK9%2FvQ%2BwLp3xT7mA", true},      {"zk9%2fvq%2bwlp3xt7ma", true},
        {"ZK9/VQ+WLP3XT7MA", true},          {R"(zK9\/vQ\u002BwLp3xT7mA)", true},
        {"zK9/vQ wLp3xT7mA", true},          {"eks5L3ZRK3dMcDN4VDdtQQ==", true},
        {"eks5L3ZRK3dMcDN4VDdtQQ", true},    {R"(zK9/vQ+w\nLp3xT7mA)", false},
        {R"(zK9/vQ+w\r\nLp3xT7mA)", false},  {"zK9%252FvQ%252BwLp3xT7mA", false},
        {"zK9&#47;vQ&#43;wLp3xT7mA", false}, {"7a4b392f76512b774c70337854376d41", false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.spelling);
        const std::string error = R"({"error":"bad key )" + item.spelling + R"("})";
        // Cleared for each case, so the lines checked below come from this spelling.
        log.clear();
        outcome.reset();
        // The key is echoed in both kinds of reply: first by a refused upload, then by the status
        // replies of a second job.
        server.script("/transcribe/generate", {{401, error}});
        start();
        ASSERT_TRUE(TestSupport::pumpMainQueueUntil([&] { return outcome.has_value(); }));

        outcome.reset();
        // The first status reply is a failure that is tried again and is there for its log line;
        // the second ends the job and gives the message for the screen.
        runJob({200, R"({"data":{"task_id":"t1"}})"},
               {{500, error},
                {200, R"({"data":{"status":"error","error":"bad key )" + item.spelling + R"("}})"}});
        ASSERT_TRUE(outcome);
        ASSERT_TRUE(outcome->message);
        if (item.redactedOnScreen) {
            EXPECT_EQ(*outcome->message, "bad key <redacted>");
        }
        EXPECT_TRUE(logged("JSON:  upload reply, status 401, " + std::to_string(error.size()) + " bytes"));
        EXPECT_TRUE(
            logged("Status Error:  status reply, status 500, " + std::to_string(error.size()) + " bytes"));
        for (const auto& line : log) {
            // "bad key" stands in front of the key in each body, so it reveals a quoted body even
            // when the key in it was redacted or spelled differently.
            EXPECT_FALSE(containsIgnoringCase(line, "bad key")) << line;
            // The first eight characters are enough to find a key that was cut short.
            EXPECT_FALSE(containsIgnoringCase(line, item.spelling.substr(0, 8))) << line;
        }
    }
}

// Whatever the request and whatever the reply, its body stays out of the log.
TEST_F(TranscriptionGeneratorTest, NoReplyBodyReachesTheLog) {
    const std::string marker = "Qx7Marker";
    // Puts the marker beside "data", so that even a reply without a text or an error of its own
    // has something to give away.
    const auto json = [&](const std::string& data) {
        return R"({"note":")" + marker + R"(","data":)" + data + "}";
    };
    const LoopbackServer::Reply accepted{200, json(R"({"task_id":"t1"})")};
    // The first job passes through pending, failed and unreadable replies before it completes, and
    // the next two end with an error and without a text. In the last four the upload itself fails,
    // so they have no status replies.
    const std::vector<std::pair<LoopbackServer::Reply, std::vector<LoopbackServer::Reply>>> jobs = {
        {accepted,
         {{200, json(R"({"status":"processing"})")},
          {500, json("{}")},
          {503, marker + " unavailable"},
          {200, marker + " is not JSON"},
          {200, json(R"({"status":"queued"})")},
          {200, json(R"({"status":"complete","text":")" + marker + R"("})")}}},
        {accepted, {{200, json(R"({"status":"error","error":")" + marker + R"("})")}}},
        {accepted, {{200, json(R"({"status":"complete"})")}}},
        {{200, json("{}")}, {}},
        {{500, json("{}")}, {}},
        {{502, marker + " bad gateway"}, {}},
        {{200, marker + " is not JSON"}, {}},
    };
    for (const auto& [upload, replies] : jobs) {
        SCOPED_TRACE(upload.body);
        outcome.reset();
        runJob(upload, replies);
        ASSERT_TRUE(outcome);
    }
    ASSERT_FALSE(log.empty());
    for (const auto& line : log) {
        EXPECT_FALSE(containsIgnoringCase(line, marker)) << line;
    }
}

TEST_F(TranscriptionGeneratorTest, AJobWithoutItsSettingsIsNotSent) {
    struct Case {
        const char* address;
        std::string key;
        std::string profileId;
        std::vector<std::string> named; // the settings the message names
    };
    // Kept in a variable because the cases hold pointers into it.
    const std::string loopback = server.address();
    // An address needs a scheme, and one that is accepted: ftp is not, and neither is http to a
    // host other than this machine, although the loopback server is used throughout these tests.
    // When several settings are missing, one message names them all, as the last case checks.
    const std::vector<Case> cases = {
        {"", key, "P1", {"OVBACKEND_URL", "VELMORA_BACKEND_URL"}},
        {"backend.example", key, "P1", {"OVBACKEND_URL"}},
        {"ftp://backend.example", key, "P1", {"OVBACKEND_URL"}},
        {"http://backend.example", key, "P1", {"OVBACKEND_URL"}},
        {loopback.c_str(), "", "P1", {"OVBACKEND_KEY", "VELMORA_BACKEND_KEY"}},
        {loopback.c_str(), key, "", {"OVPROFILE_ID", "VELMORA_PROFILE_ID", "settings.json"}},
        {"", "", "", {"OVBACKEND_URL", "OVBACKEND_KEY", "OVPROFILE_ID"}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.address) + " / " + item.key + " / " + item.profileId);
        outcome.reset();
        setenv("VELMORA_BACKEND_URL", item.address, 1);
        generator->generateTranscription(item.profileId, "velmora_pro", item.key, audio, "fr",
                                         [this](bool success, auto text, auto message) {
                                             outcome = Outcome{success, text, message};
                                         });
        // Checked without pumping the main queue: when settings are missing, the completion runs
        // before generateTranscription() returns.
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->success);
        ASSERT_TRUE(outcome->message);
        for (const auto& name : item.named) {
            EXPECT_NE(outcome->message->find(name), std::string::npos) << *outcome->message;
        }
        EXPECT_TRUE(logged("Error:  " + *outcome->message));
    }
    // Counts requests of any kind, so not even an upload may have gone out.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(TranscriptionGeneratorTest, AnUnreadableFileIsUploadedWithoutABody) {
    // A reply without a task id ends the job at once, so the test needs no status replies.
    server.script("/transcribe/generate", {{200, R"({"data":{}})"}});
    audio = Foundation::URL::fileURL((scratch / "missing.wav").string());
    start();
    handleNextReply();
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->success);
    // The file that cannot be read does not stop the upload; the server gets a request with an
    // empty body and the job's end comes from its reply.
    EXPECT_EQ(server.requests().front().body, "");
}

TEST_F(TranscriptionGeneratorTest, ACancelledJobSendsNothingMoreAndNeverCompletes) {
    // Both rounds use the same generator, so the second also shows that a new job can be started
    // after a cancelled one.
    for (bool whilePolling : {false, true}) {
        SCOPED_TRACE(whilePolling ? "cancelled with a status request on its way" : "cancelled between polls");
        const size_t earlierPolls = statusRequestsSoFar();
        server.script("/transcribe/generate", {{200, R"({"data":{"task_id":"t1"}})"}});
        server.script("/transcribe/status", {{200, R"({"data":{"status":"processing"}})", true}});
        start();
        handleNextReply();
        answerStatusRequest(earlierPolls + 1);
        // Two seconds into the poll delay, so the progress timer is running and the next status
        // request is not yet due.
        advance(2);
        if (whilePolling) {
            // Scripted before the next poll goes out, so that request is the one that gets the
            // final state.
            server.script("/transcribe/status",
                          {{200, R"({"data":{"status":"complete","text":"late"}})", true}});
            // The remaining three seconds of the delay, after which the second status request is
            // sent and held.
            advance(OVTranscriptionGenerator::statusPollDelay - 2);
            ASSERT_TRUE(
                TestSupport::pumpMainQueueUntil([&] { return statusRequestCount() == earlierPolls + 2; }));
        }
        const size_t polls = statusRequestsSoFar();
        EXPECT_EQ(polls - earlierPolls, whilePolling ? 2u : 1u);
        const size_t reports = progressReports.size();

        generator->cancel();
        // Lets the "late" result go after the cancellation. If the generator still listened, it
        // would complete the job here.
        server.releaseHeldRequests();
        EXPECT_FALSE(generator->progressTimer);
        // Time for 24 polls and 120 progress reports.
        advance(120);

        EXPECT_EQ(statusRequestsSoFar(), polls);
        EXPECT_EQ(progressReports.size(), reports);
        EXPECT_FALSE(outcome);
    }
}

TEST_F(TranscriptionGeneratorTest, AStatusRequestThatKeepsFailingIsSentABoundedNumberOfTimes) {
    struct Case {
        const char* label;
        LoopbackServer::Reply reply;
        const char* message; // a part of the message the user reads
    };
    // Each kind of failure is tried again, even a refused key, and the last one decides the
    // message. A pending state does not help a reply with status 500: without a final state it
    // counts as failed.
    const std::vector<Case> cases = {
        {"error status with JSON but no final state",
         {500, R"({"data":{"status":"processing"}})"},
         "error (status 500)"},
        {"key refused", {401, R"({"error":"unknown key"})"}, "Check the service's key"},
        {"a proxy's error page", {200, "<html>Bad gateway</html>"}, "could not be read"},
        {"too large", {200, std::string(64 << 10, ' '), false, true, 0, true}, "too large"},
    };
    const size_t limit = OVTranscriptionGenerator::maximumFailedStatusRequests;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.label);
        outcome.reset();
        const size_t earlier = statusRequestsSoFar();
        server.script("/transcribe/generate", {{200, R"({"data":{"task_id":"t1"}})"}});
        server.script("/transcribe/status", {item.reply});
        server.holdRequestsTo("/transcribe/status");
        start();
        handleNextReply();
        // The bound is one above the limit, so one request too many would show in the count. The
        // job ends while the last failed reply is handled, without another delay.
        EXPECT_EQ(handleStatusRepliesUntilTheEnd(earlier, limit + 1), limit);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->success);
        ASSERT_TRUE(outcome->message);
        EXPECT_NE(outcome->message->find(item.message), std::string::npos) << *outcome->message;
        advance(60);
        EXPECT_EQ(statusRequestsSoFar() - earlier, limit);
    }
}

TEST_F(TranscriptionGeneratorTest, FailedStatusRequestsAreCountedInARow) {
    // Two different failures, used in turn, to show that they add up in the same row. The second
    // has a pending state but counts as failed because of its status.
    const LoopbackServer::Reply proxyPage{200, "<html>Bad gateway</html>"};
    const LoopbackServer::Reply unavailable{503, R"({"data":{"status":"queued"}})"};
    const LoopbackServer::Reply pending{200, R"({"data":{"status":"processing"}})"};
    std::vector<LoopbackServer::Reply> replies;
    for (int round = 0; round < 2; ++round) {
        // Stops one short of the maximum, and the pending reply after it must set the count back
        // to zero. Counted over the whole job, the failures of the second round would end it
        // early.
        for (int failure = 1; failure < OVTranscriptionGenerator::maximumFailedStatusRequests; ++failure) {
            replies.push_back(failure % 2 ? proxyPage : unavailable);
        }
        replies.push_back(pending);
    }
    replies.push_back({200, R"({"data":{"status":"complete","text":"At last."}})"});
    EXPECT_EQ(runJob({200, R"({"data":{"task_id":"t1"}})"}, replies), replies.size());
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->success);
    EXPECT_EQ(outcome->text, "At last.");
}

TEST_F(TranscriptionGeneratorTest, TheKeyNeverReachesTheUserAndServiceTextIsShortened) {
    const std::string longError = "Failed for key " + key + ": " + std::string(2000, 'x');
    struct Case {
        const char* label;
        std::string body;
        bool success;
        std::string expected; // the message, or the text on success
    };
    // The key is also found in Base64 and with its hyphen percent-encoded and its first letter in
    // the other case. The character U+202E, which reverses the direction of the text after it, is
    // written out so that "gnp.exe" cannot be displayed as "exe.png".
    const std::vector<Case> cases = {
        {"echoed in the error", R"({"data":{"status":"error","error":"Bearer key-123 is not valid"}})", false,
         "Bearer <redacted> is not valid"},
        {"echoed in the text", R"({"data":{"status":"complete","text":"said key-123"}})", true,
         "said <redacted>"},
        {"encoded in the error", R"({"data":{"status":"error","error":"token a2V5LTEyMw== or Key%2D123"}})",
         false, "token <redacted> or <redacted>"},
        {"reordering controls in the text", R"({"data":{"status":"complete","text":"photo \u202Egnp.exe"}})",
         true, "photo <U+202E>gnp.exe"},
        {"a long error", R"({"data":{"status":"error","error":")" + longError + "\"}}", false,
         "Failed for key <redacted>: " + std::string(300 - 30, 'x') + "…"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.label);
        outcome.reset();
        server.script("/transcribe/generate", {{200, R"({"data":{"task_id":"t1"}})"}});
        server.script("/transcribe/status", {{200, item.body}});
        start();
        ASSERT_TRUE(TestSupport::pumpMainQueueUntil([&] { return outcome.has_value(); }));
        EXPECT_EQ(outcome->success, item.success);
        // A successful job is judged by its text and a failed one by its message, since the
        // service's words reach the user through either.
        EXPECT_EQ(item.success ? outcome->text : outcome->message, item.expected);
    }
    EXPECT_LT(longestLogLine(), 600u);
}
