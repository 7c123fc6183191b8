#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Desktop {

class HandOffListener;

// Keeps one running instance per user: the first start listens on a Unix socket in a private
// folder; a later start hands its arguments to it (relative paths made absolute against its own
// working folder) and exits. Only what nobody listens on is ever replaced: a socket left by an
// instance that ended without removing it, or a file, link or empty folder of the user's in its
// place; a later start that finds neither a socket to reach nor a way to make one, while an
// instance runs, fails rather than run as a second instance on the same settings; a running instance that
// does not take the arguments in time makes the hand-off fail, and the later start reports it instead of
// running as a second instance. See HandOffListener for how the running instance reads hand-offs.
class SingleInstance {
public:
    // How long the running instance reads one hand-off; a later start waits twice as long for its
    // receipt, so it always learns whether the running instance has the arguments.
    static constexpr double defaultHandOffDeadline = 2.0;
    // How long a later start waits, once the running instance has its arguments, for it to decide:
    // opening them can mean copying a pasteboard of up to 2 GiB, which a slow disk takes minutes
    // to write. Past that the later start says the running instance is still taking them.
    static constexpr double defaultDecisionDeadline = 600.0;

    // The socket is in the folder of ours for it (Foundation::AppFolder::instance).
    explicit SingleInstance(double handOffDeadline = defaultHandOffDeadline,
                            double decisionDeadline = defaultDecisionDeadline);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    enum class Role { primary, forwarded, failed, alone, stillTaking };
    // primary: this process now listens; forwarded: a running instance took `arguments`;
    // failed: an instance runs but did not take them, or runs where it cannot be reached
    // (failure() says why);
    // alone: no socket could be set up and no other instance runs, so this process runs on its
    // own (failure() says why later starts cannot reach it, when it knows);
    // stillTaking: the running instance has them but had not decided within the decision
    // deadline (failure() says so).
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
    enum class Forwarding { taken, nobodyListening, failed, stillTaking };
    Forwarding forward(const std::vector<std::string>& arguments);
    bool listen();

    double deadline_;
    double decisionDeadline_;
    std::filesystem::path folder_;
    std::string failure_;
    int listener_ = -1;
    int running_ = -1; // the lock held while this process runs as the instance
    dev_t socketDevice_ = 0;
    ino_t socketInode_ = 0;
    std::unique_ptr<HandOffListener> receiver_;
};

} // namespace Desktop
