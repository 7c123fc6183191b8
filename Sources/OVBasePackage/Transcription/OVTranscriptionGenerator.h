#pragma once

#include "Foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Foundation {
class Timer;
}
namespace Services {
class HTTPTask;
struct JSONReply;
} // namespace Services

namespace OVBasePackage {

// The client of the backend's speech-to-text service: uploads an audio file, polls the job's status
// until it ends, and reports a smoothed progress and the result. Main thread only; progress and the
// completion are delivered on the main queue.
//
// The backend's address is read from the runtime settings when a job starts; the bearer key is given
// by the caller. Neither is ever written to the log.
//
// A job is not sent without the backend's address, the key and the profile identifier; the message
// names the settings that are missing. Every failure ends the job with a message the user can read;
// text the service sends reaches a message only shortened and without the key, and never reaches the
// log, which names the request, the reply's status and its length. A status request that fails (no
// connection, time-out, an error status without a final state, a reply that is not JSON) is sent again
// a few seconds later, until maximumFailedStatusRequests have failed in a row. A job still going when
// the runtime setting's transcription time limit has passed since it started ends with a message.
//
// A generator keeps itself alive through its pending request, its next status request and its
// progress timer, so its creator need not hold it. Polling goes on while the job is pending, within
// its time limit, until cancel(): whoever started the job calls it when the job is no longer wanted
// (its screen closes).
class OVTranscriptionGenerator : public std::enable_shared_from_this<OVTranscriptionGenerator> {
public:
    using Completion = std::function<void(bool success, std::optional<std::string> text,
                                          std::optional<std::string> errorMessage)>;

    static constexpr double uploadTimeoutInterval = 60;
    static constexpr double statusPollDelay = 5;
    static constexpr double progressInterval = 1;
    static constexpr int maximumFailedStatusRequests = 5;

    OVTranscriptionGenerator();
    ~OVTranscriptionGenerator();

    std::function<void(double)> progressHandler = [](double) {};
    std::optional<Foundation::URL> audioURL;
    std::shared_ptr<Foundation::Timer> progressTimer;
    double progressCounter = 0;
    double progressCounterMaximum = 100;

    // Starts a job; `completion` is called once, when it ends (never after cancel()), with a message
    // whenever it did not succeed.
    void generateTranscription(const std::string& profileId, const std::string& appId,
                               const std::string& bearerKey, const Foundation::URL& audioURL,
                               const std::string& language, Completion completion);
    // One status request of a job; repeated every few seconds until the job ends.
    void pollStatus(const std::string& taskId, const std::string& bearerKey, Completion completion);
    void reportProgress(double progress);
    void incrementProgress();
    // Whether a job of any generator is on its way (uploading or polling): started, and neither ended
    // nor cancelled. Main thread.
    static bool isAnyJobRunning();
    // Ends every job of this generator for good: the request on its way is dropped, no further status
    // request is sent, the progress timer stops and no completion is called.
    void cancel();

private:
    struct Job;

    // A new job, running until `completion` (which it wraps) is called or the job is cancelled.
    std::shared_ptr<Job> beginJob(const std::string& bearerKey, Completion& completion);
    void handleUploadReply(const std::shared_ptr<Job>& job, const Services::JSONReply& reply,
                           const Completion& completion);
    void poll(const std::shared_ptr<Job>& job, const std::string& taskId, Completion completion);
    void handleStatusReply(const std::shared_ptr<Job>& job, const std::string& taskId,
                           const Services::JSONReply& reply, const Completion& completion);
    void finishUpload(const Completion& completion, std::string message);
    void stopProgressTimer();
    void log(const Job& job, const std::string& label, const std::string& value) const;
    // The error of a failed `request` and, when a reply came, its status and length.
    void logFailure(const Job& job, const std::string& label, const char* request,
                    const Services::JSONReply& reply) const;

    std::vector<std::weak_ptr<Job>> jobs_;
};

} // namespace OVBasePackage
