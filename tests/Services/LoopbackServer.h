#pragma once

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

// An HTTP server on 127.0.0.1 and a free port, inside the test process. It records every request it
// receives and answers each path with the replies scripted for it, in order (the last one repeats).
class LoopbackServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string query; // as sent, without "?"
        httplib::Headers headers;
        std::string body;

        size_t headerCount(const std::string& name) const { return headers.count(name); }
        std::string header(const std::string& name) const {
            auto found = headers.find(name);
            return found == headers.end() ? std::string() : found->second;
        }
    };

    struct Reply {
        int status = 200;
        std::string body;
        // Holds the request open until releaseHeldRequests() or the server goes away. With `stream`, the
        // first piece of the body goes out before the hold.
        bool hold = false;
        // The body streamed: `body` sent again and again, up to `streamedSize` bytes in all (without end
        // when 0, or, with `hold`, once and then held), under that Content-Length unless `chunked`.
        bool stream = false;
        size_t streamedSize = 0;
        bool chunked = false;
    };

    // With a certificate and key, the server speaks TLS.
    explicit LoopbackServer(const std::filesystem::path& certificate = {},
                            const std::filesystem::path& key = {}) {
        if (certificate.empty()) {
            server_ = std::make_unique<httplib::Server>();
        } else {
            server_ = std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
        }
        auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            answer(request, response);
        };
        // One request per connection: an idle kept-alive connection would hold up stop() for seconds.
        server_->set_keep_alive_max_count(1);
        server_->Get(".*", handler);
        server_->Post(".*", handler);
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // stop() only reaches a server that has started listening.
        while (!server_->is_running()) {
            std::this_thread::yield();
        }
    }

    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        released_.notify_all();
        server_->stop();
        thread_.join();
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string address(const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_);
    }

    void script(const std::string& path, std::vector<Reply> replies) {
        std::lock_guard lock(mutex_);
        scripts_[path] = std::deque<Reply>(replies.begin(), replies.end());
    }

    // Every request to `path` waits for releaseHeldRequests() before it is answered, whatever its reply:
    // a test that moves the clock lets the reply go only afterwards, so it cannot be handled meanwhile.
    void holdRequestsTo(const std::string& path) {
        std::lock_guard lock(mutex_);
        heldPaths_.insert(path);
    }

    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    size_t requestCount() const {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }

    // The bytes of streamed bodies that went out to clients so far.
    size_t bytesStreamed() const { return bytesStreamed_; }

    void releaseHeldRequests() {
        {
            std::lock_guard lock(mutex_);
            ++releases_;
        }
        released_.notify_all();
    }

private:
    void answer(const httplib::Request& request, httplib::Response& response) {
        std::unique_lock lock(mutex_);
        const auto mark = request.target.find('?');
        requests_.push_back({request.method, request.target.substr(0, mark),
                             mark == std::string::npos ? std::string() : request.target.substr(mark + 1),
                             request.headers, request.body});
        Reply reply{404, "{}"};
        if (auto found = scripts_.find(request.path); found != scripts_.end() && !found->second.empty()) {
            reply = found->second.front();
            if (found->second.size() > 1) {
                found->second.pop_front();
            }
        }
        if (heldPaths_.count(request.path)) {
            holdUntilReleased(lock);
        }
        response.status = reply.status;
        if (reply.stream) {
            stream(reply, response);
            return;
        }
        if (reply.hold) {
            holdUntilReleased(lock);
        }
        response.set_content(reply.body, "application/json");
    }

    void holdUntilReleased(std::unique_lock<std::mutex>& lock) {
        const unsigned long releases = releases_;
        released_.wait_for(lock, std::chrono::seconds(30), [&] { return closing_ || releases_ != releases; });
    }

    void stream(const Reply& reply, httplib::Response& response) {
        const size_t total = reply.streamedSize > 0 ? reply.streamedSize : SIZE_MAX;
        auto provide = [this, body = reply.body, hold = reply.hold, total](size_t offset,
                                                                           httplib::DataSink& sink) {
            if (offset >= total) {
                sink.done();
                return true;
            }
            const size_t size = std::min(body.size(), total - offset);
            if (!sink.write(body.data(), size)) {
                return false;
            }
            bytesStreamed_ += size;
            std::unique_lock lock(mutex_);
            if (hold) {
                holdUntilReleased(lock);
                return false;
            }
            return !closing_;
        };
        if (reply.chunked || reply.streamedSize == 0) {
            response.set_chunked_content_provider("application/json", provide);
        } else {
            response.set_content_provider(
                total, "application/json",
                [provide](size_t offset, size_t, httplib::DataSink& sink) { return provide(offset, sink); });
        }
    }

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool closing_ = false;
    unsigned long releases_ = 0;
    std::atomic<size_t> bytesStreamed_{0};
    std::map<std::string, std::deque<Reply>> scripts_;
    std::set<std::string> heldPaths_;
    std::vector<Request> requests_;
};

} // namespace TestSupport
