#include "OVBasePackage/Transcription/OVTranscriptionGenerator.h"

#include "OVBasePackage/Transcription/OVServerText.h"
#include "OVBasePackage/Transcription/OVTranscriptionReply.h"

#include "Foundation/Clock.h"
#include "Foundation/DecimalNumber.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "Foundation/RuntimeSettings.h"
#include "Foundation/Timer.h"
#include "Services/HTTPClient.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>

namespace OVBasePackage {

namespace {

// Jobs started and not yet ended, of every generator. A job's last owner may let go of it on the
// HTTP client's thread.
std::atomic<int> runningJobCount{0};

// One message that names every setting a job needs and does not have.
std::optional<std::string> missingSettingsMessage(const std::string& address, const std::string& bearerKey,
                                                  const std::optional<std::string>& profileId) {
    std::vector<std::string> missing;
    if (address.empty()) {
        missing.push_back("the service's https address as " +
                          Foundation::RuntimeSettings::whereToSet("OVBACKEND_URL"));
    }
    if (bearerKey.empty()) {
        missing.push_back("its key as " + Foundation::RuntimeSettings::whereToSet("OVBACKEND_KEY"));
    }
    if (profileId && profileId->empty()) {
        missing.push_back("your profile identifier as " +
                          Foundation::RuntimeSettings::whereToSet("OVPROFILE_ID"));
    }
    if (missing.empty()) {
        return std::nullopt;
    }
    std::string message = "Transcription is not set up. Please set ";
    for (size_t index = 0; index < missing.size(); ++index) {
        message += (index == 0 ? "" : index + 1 == missing.size() ? ", and " : ", ") + missing[index];
    }
    return message + ".";
}

// The time limit as it was set: in minutes, or in seconds when it is shorter than a minute, to at
// most three decimals.
std::string timeLimitText(double seconds) {
    const bool inSeconds = seconds < 60;
    const double amount = std::round((inSeconds ? seconds : seconds / 60) * 1000) / 1000;
    const char* unit =
        inSeconds ? (amount == 1 ? " second" : " seconds") : (amount == 1 ? " minute" : " minutes");
    return Foundation::decimalText(amount) + unit;
}

std::string overdueMessage(double timeLimit) {
    return "The transcription did not finish within " + timeLimitText(timeLimit) +
           ". Please try again later.";
}

bool isLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "127.0.0.1" || host == "[::1]";
}

// The backend's address without a trailing "/". The bearer key travels with every request, so the
// address must be https; plain http is accepted only for this machine's own loopback address.
std::optional<std::string> backendAddress() {
    std::string address = Foundation::RuntimeSettings::backendURL();
    while (!address.empty() && address.back() == '/') {
        address.pop_back();
    }
    const auto url = Foundation::URL::fromString(address);
    if (!url || url->host().empty() || url->hasQuery()) {
        return std::nullopt;
    }
    if (url->scheme() != "https" && !(url->scheme() == "http" && isLoopbackHost(url->host()))) {
        return std::nullopt;
    }
    return address;
}

// What the log says of a reply: the request it answers, its status and its length. Nothing of its
// body: a server's text may spell the key in ways no redaction foresees.
std::string replyFacts(const char* request, const Services::JSONReply& reply) {
    return std::string(request) + " reply, status " + std::to_string(reply.statusCode) + ", " +
           std::to_string(reply.body.size()) + " bytes";
}

constexpr const char* uploadRequest = "upload";
constexpr const char* statusRequest = "status";

std::string withQuery(const std::string& address, const std::string& path,
                      const std::vector<std::pair<std::string, std::string>>& items) {
    std::string url = address + path;
    char separator = '?';
    for (const auto& [name, value] : items) {
        url += separator + name + "=" + Foundation::percentEncode(value);
        separator = '&';
    }
    return url;
}

} // namespace

struct OVTranscriptionGenerator::Job {
    std::string bearerKey;
    std::string address;
    double timeLimit = 0;
    double deadline = 0; // on the current Clock: no status request is sent after it
    bool cancelled = false;
    int failedStatusRequests = 0; // in a row
    std::shared_ptr<Services::HTTPTask> request;
    bool running = true; // counted in runningJobCount until it ends

    Job() { ++runningJobCount; }
    ~Job() { end(); }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    void end() {
        if (std::exchange(running, false))
            --runningJobCount;
    }

    Services::HTTPRequest makeRequest(Services::HTTPMethod method, std::string url) const {
        Services::HTTPRequest request;
        request.method = method;
        request.url = std::move(url);
        request.setValue("Bearer " + bearerKey, "Authorization");
        request.setValue("application/json", "Content-Type");
        return request;
    }
};

OVTranscriptionGenerator::OVTranscriptionGenerator() = default;
OVTranscriptionGenerator::~OVTranscriptionGenerator() = default;

bool OVTranscriptionGenerator::isAnyJobRunning() {
    return runningJobCount > 0;
}

std::shared_ptr<OVTranscriptionGenerator::Job>
OVTranscriptionGenerator::beginJob(const std::string& bearerKey, Completion& completion) {
    std::erase_if(jobs_, [](const auto& job) { return job.expired(); });
    auto job = std::make_shared<Job>();
    completion = [weakJob = std::weak_ptr(job), completion = std::move(completion)](
                     bool success, std::optional<std::string> text, std::optional<std::string> message) {
        if (auto ending = weakJob.lock())
            ending->end();
        completion(success, std::move(text), std::move(message));
    };
    job->bearerKey = bearerKey;
    job->address = backendAddress().value_or("");
    job->timeLimit = Foundation::RuntimeSettings::transcriptionTimeLimit();
    job->deadline = Foundation::Clock::currentTime() + job->timeLimit;
    jobs_.push_back(job);
    return job;
}

void OVTranscriptionGenerator::log(const Job& job, const std::string& label, const std::string& value) const {
    Foundation::NSLog(withoutSecret(label + " " + value, job.bearerKey));
}

void OVTranscriptionGenerator::logFailure(const Job& job, const std::string& label, const char* request,
                                          const Services::JSONReply& reply) const {
    // A reply that came has its facts; a JSON reply with an error status has no error of the exchange.
    const std::string error = reply.error ? reply.error->message : std::string();
    if (reply.statusCode == 0) {
        log(job, label, error);
    } else {
        log(job, label,
            error.empty() ? replyFacts(request, reply) : error + " (" + replyFacts(request, reply) + ")");
    }
}

void OVTranscriptionGenerator::generateTranscription(const std::string& profileId, const std::string& appId,
                                                     const std::string& bearerKey,
                                                     const Foundation::URL& audioURL,
                                                     const std::string& language, Completion completion) {
    stopProgressTimer();
    progressCounter = 0;
    this->audioURL = audioURL;

    auto job = beginJob(bearerKey, completion);
    if (const auto missing = missingSettingsMessage(job->address, bearerKey, profileId)) {
        log(*job, "Error: ", *missing);
        finishUpload(completion, *missing);
        return;
    }
    auto request =
        job->makeRequest(Services::HTTPMethod::post,
                         withQuery(job->address, "/transcribe/generate",
                                   {{"app_id", appId}, {"profile_id", profileId}, {"language", language}}));
    // The file is streamed as it is sent; an unreadable one goes up without a body and the service's
    // reply decides.
    std::error_code code;
    if (std::filesystem::is_regular_file(audioURL.path(), code) &&
        std::ifstream(audioURL.path(), std::ios::binary)) {
        request.bodyFile = audioURL.path();
    }
    request.timeoutInterval = uploadTimeoutInterval;
    job->request = Services::HTTPClient::shared().sendJSON(
        std::move(request), [self = shared_from_this(), job, completion](Services::JSONReply reply) {
            self->handleUploadReply(job, reply, completion);
        });
}

void OVTranscriptionGenerator::handleUploadReply(const std::shared_ptr<Job>& job,
                                                 const Services::JSONReply& reply,
                                                 const Completion& completion) {
    if (job->cancelled) {
        return;
    }
    job->request = nullptr;
    if (reply.error) {
        logFailure(*job, "Error: ", uploadRequest, reply);
    } else {
        log(*job, "JSON: ", replyFacts(uploadRequest, reply));
    }
    const auto outcome = readUploadReply(reply);
    if (!outcome.taskId) {
        finishUpload(completion, outcome.failureMessage);
        return;
    }
    const std::string& taskId = *outcome.taskId;

    progressCounter = 0;
    progressCounterMaximum = 40;
    stopProgressTimer();
    progressTimer = Foundation::Timer::scheduledTimer(
        progressInterval, true,
        [self = shared_from_this()](Foundation::Timer&) { self->incrementProgress(); });
    poll(job, taskId,
         [self = shared_from_this(), completion](bool success, std::optional<std::string> text,
                                                 std::optional<std::string> message) {
             self->stopProgressTimer();
             self->progressCounter = 0;
             self->reportProgress(1.0);
             completion(success, std::move(text), std::move(message));
         });
}

void OVTranscriptionGenerator::finishUpload(const Completion& completion, std::string message) {
    stopProgressTimer();
    progressCounter = 0;
    completion(false, std::nullopt, std::move(message));
}

void OVTranscriptionGenerator::pollStatus(const std::string& taskId, const std::string& bearerKey,
                                          Completion completion) {
    auto job = beginJob(bearerKey, completion);
    if (const auto missing = missingSettingsMessage(job->address, bearerKey, std::nullopt)) {
        log(*job, "Status Error: ", *missing);
        completion(false, std::nullopt, *missing);
        return;
    }
    poll(job, taskId, std::move(completion));
}

void OVTranscriptionGenerator::poll(const std::shared_ptr<Job>& job, const std::string& taskId,
                                    Completion completion) {
    if (job->cancelled) {
        return;
    }
    if (Foundation::Clock::currentTime() >= job->deadline) {
        const std::string message = overdueMessage(job->timeLimit);
        log(*job, "Status Error: ", message);
        completion(false, std::nullopt, message);
        return;
    }
    auto request = job->makeRequest(Services::HTTPMethod::get,
                                    withQuery(job->address, "/transcribe/status", {{"task_id", taskId}}));
    job->request = Services::HTTPClient::shared().sendJSON(
        std::move(request), [self = shared_from_this(), job, taskId, completion](Services::JSONReply reply) {
            self->handleStatusReply(job, taskId, reply, completion);
        });
}

void OVTranscriptionGenerator::handleStatusReply(const std::shared_ptr<Job>& job, const std::string& taskId,
                                                 const Services::JSONReply& reply,
                                                 const Completion& completion) {
    if (job->cancelled) {
        return;
    }
    job->request = nullptr;
    auto pollAgainLater = [&] {
        Foundation::DispatchQueue::main().asyncAfter(
            statusPollDelay,
            [self = shared_from_this(), job, taskId, completion] { self->poll(job, taskId, completion); });
    };
    using State = OVStatusOutcome::State;
    const auto outcome = readStatusReply(reply, job->bearerKey);
    switch (outcome.state) {
    case State::pending:
        job->failedStatusRequests = 0;
        pollAgainLater();
        return;
    case State::requestFailed:
        logFailure(*job, "Status Error: ", statusRequest, reply);
        if (++job->failedStatusRequests < maximumFailedStatusRequests) {
            pollAgainLater();
        } else {
            completion(false, std::nullopt, outcome.message);
        }
        return;
    case State::succeeded:
        completion(true, outcome.text, std::nullopt);
        return;
    case State::failed:
        log(*job,
            "Status Error: ", "The job ended without a text (" + replyFacts(statusRequest, reply) + ")");
        completion(false, std::nullopt, outcome.message);
        return;
    }
}

void OVTranscriptionGenerator::reportProgress(double progress) {
    Foundation::DispatchQueue::main().async([self = shared_from_this(), progress] {
        if (self->progressHandler) {
            self->progressHandler(progress);
        }
    });
}

void OVTranscriptionGenerator::incrementProgress() {
    progressCounter = std::min(progressCounter + 1, progressCounterMaximum);
    reportProgress(progressCounter / progressCounterMaximum);
}

void OVTranscriptionGenerator::cancel() {
    for (const auto& weakJob : jobs_) {
        if (auto job = weakJob.lock()) {
            job->cancelled = true;
            job->end();
            if (job->request) {
                job->request->cancel();
                job->request = nullptr;
            }
        }
    }
    jobs_.clear();
    stopProgressTimer();
    progressCounter = 0;
}

void OVTranscriptionGenerator::stopProgressTimer() {
    if (progressTimer) {
        progressTimer->invalidate();
        progressTimer = nullptr;
    }
}

} // namespace OVBasePackage
