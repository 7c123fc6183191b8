#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace UIKit {

class HandOffListener;

// Keeps one running instance per user: the first start listens on a Unix socket in a private
// folder; a later start hands its arguments to it (relative paths made absolute against its own
// working folder) and exits. Only a socket that nobody listens on (left by an instance that ended
// without removing it) is ever replaced; a running instance that does not take the arguments in
// time makes the hand-off fail, and the later start reports it instead of running as a second
// instance. See HandOffListener for how the running instance reads hand-offs.
class SingleInstance {
public:
    // How long the running instance reads one hand-off; a later start waits twice as long for the
    // answer, so it always learns how the running instance decided.
    static constexpr double defaultHandOffDeadline = 2.0;

    // The socket is in the folder of ours for it (Foundation::AppFolder::instance).
    explicit SingleInstance(double handOffDeadline = defaultHandOffDeadline);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    enum class Role { primary, forwarded, failed, alone };
    // primary: this process now listens; forwarded: a running instance took `arguments`;
    // failed: an instance runs but did not take them (failure() says why);
    // alone: no socket could be set up, so this process runs on its own.
    Role acquire(const std::vector<std::string>& arguments);
    // Why the hand-off failed, as one line for the user.
    const std::string& failure() const { return failure_; }
    // Primary only: from now on each argument list a later start hands over reaches `handler` on
    // the main queue, which answers why it did not open some of them (empty when it opened them
    // all); the later start reports that answer as its failure. Later starts that came before wait
    // in the socket's queue until then.
    void startReceiving(std::function<std::string(const std::vector<std::string>&)> handler);
    std::filesystem::path socketPath() const;

private:
    enum class Forwarding { taken, nobodyListening, failed };
    Forwarding forward(const std::vector<std::string>& arguments);
    bool listen();

    double deadline_;
    std::filesystem::path folder_;
    std::string failure_;
    int listener_ = -1;
    dev_t socketDevice_ = 0;
    ino_t socketInode_ = 0;
    std::unique_ptr<HandOffListener> receiver_;
};

} // namespace UIKit
