#include "Desktop/SingleInstance.h"

#include "Foundation/AppFolders.h"

#include "Desktop/HandOffListener.h"
#include "Desktop/HandOffMessage.h"
#include "Desktop/LaunchArgument.h"
#include "Foundation/Log.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Desktop {

namespace {

using SteadyClock = std::chrono::steady_clock;

bool fitsAnAddress(const std::filesystem::path& path) {
    return path.native().size() < sizeof(sockaddr_un{}.sun_path);
}

// The address of the socket at `path`, which fits one.
sockaddr_un address(const std::filesystem::path& path) {
    sockaddr_un out{};
    out.sun_family = AF_UNIX;
    std::memcpy(out.sun_path, path.c_str(), path.native().size());
    return out;
}

// The message that hands `arguments` over, with relative paths made absolute against this
// process's working folder; nothing, and `whyNot` set, when they cannot be handed over.
std::optional<std::string> handOffMessage(const std::vector<std::string>& arguments, std::string& whyNot) {
    std::error_code noFolder;
    const auto workingFolder = std::filesystem::current_path(noFolder);
    std::vector<std::string> handed;
    for (const auto& argument : arguments) {
        if (argument.empty())
            continue;
        if (noFolder && LaunchArgument::kindOf(argument) == LaunchArgument::Kind::relativePath) {
            whyNot = "the working folder is gone, so relative names cannot be found";
            return std::nullopt;
        }
        handed.push_back(LaunchArgument::resolved(argument, workingFolder));
    }
    auto message = HandOffMessage::encode(handed);
    if (!message)
        whyNot = "they are too many or too long";
    return message;
}

// Waits until `fd` is ready for `events` (or hung up); false when `deadline` passes first.
bool waitFor(int fd, short events, SteadyClock::time_point deadline) {
    for (;;) {
        const auto now = SteadyClock::now();
        if (now >= deadline)
            return false;
        pollfd waiting{fd, events, 0};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        const int ready = ::poll(&waiting, 1, static_cast<int>(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

bool sendAll(int fd, const std::string& bytes, SteadyClock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, deadline))
                return false;
        } else
            return false;
    }
    return true;
}

// Reads the running instance's whole answer, up to its end of stream; false when `deadline`
// passes first. Once the receipt has come the wait goes on up to `decisionDeadline` after it.
bool receiveAnswer(int fd, std::string& answer, SteadyClock::time_point deadline,
                   SteadyClock::duration decisionDeadline) {
    char buffer[512];
    bool received = false;
    while (answer.size() <= 2 + HandOffMessage::maximumRefusalSize) {
        if (!received && !answer.empty() && answer[0] == HandOffMessage::receipt) {
            received = true;
            deadline = SteadyClock::now() + decisionDeadline;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0)
            answer.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0)
            return true;
        else if (errno == EINTR)
            continue;
        else if (errno != EAGAIN && errno != EWOULDBLOCK)
            return true; // a reset ends the answer as a hang-up does
        else if (!waitFor(fd, POLLIN, deadline))
            return false;
    }
    return true;
}

SteadyClock::duration toDuration(double seconds) {
    return std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

std::string seconds(double value) {
    return Foundation::stringWithFormat("%g s", std::round(value * 10) / 10);
}

// Held while deciding who is first, so that two starts at once cannot both listen.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& file)
        : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~FolderLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

// What stands at `path` in place of a socket, in words, for one that is not a socket.
std::string kindOf(const struct stat& info) {
    if (S_ISDIR(info.st_mode))
        return "a folder";
    if (S_ISLNK(info.st_mode))
        return "a symbolic link";
    if (S_ISREG(info.st_mode))
        return "a file";
    return "something other than a socket";
}

// Clears the way for a new socket at `path`, where nobody listens: a socket left there, or a file,
// link or empty folder of this user's, goes (a link itself, never what it points at). Nothing
// when the way is clear, else why it is not.
std::optional<std::string> clearedForSocket(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? std::nullopt : std::optional<std::string>(std::strerror(errno));
    const bool removed = info.st_uid == ::geteuid() &&
                         (S_ISDIR(info.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str())) == 0;
    if (removed) {
        if (!S_ISSOCK(info.st_mode))
            Foundation::NSLog("Removed " + kindOf(info) +
                              " that stood where the instance socket goes: " + path.string());
        return std::nullopt;
    }
    return "\u201C" + path.string() + "\u201D is " + kindOf(info) + ", not a socket, and cannot be removed";
}

} // namespace

SingleInstance::SingleInstance(double handOffDeadline, double decisionDeadline)
    : deadline_(handOffDeadline), decisionDeadline_(decisionDeadline) {}

SingleInstance::~SingleInstance() {
    receiver_.reset();
    if (running_ >= 0)
        ::close(running_);
    if (listener_ < 0)
        return;
    ::close(listener_);
    // Removed only while it is still the socket this instance made.
    struct stat info {};
    if (::lstat(socketPath().c_str(), &info) == 0 && info.st_dev == socketDevice_ &&
        info.st_ino == socketInode_)
        ::unlink(socketPath().c_str());
}

std::filesystem::path SingleInstance::socketPath() const {
    return folder_ / "instance.socket";
}

SingleInstance::Role SingleInstance::acquire(const std::vector<std::string>& arguments) {
    auto folder = Foundation::openAppFolder(Foundation::AppFolder::instance);
    if (!folder)
        return Role::alone;
    folder_ = *folder;
    if (!fitsAnAddress(socketPath())) {
        Foundation::NSLog("Cannot listen for other starts: the path " + socketPath().string() +
                          " is too long");
        return Role::alone;
    }
    FolderLock lock(folder_ / "instance.lock");
    switch (forward(arguments)) {
    case Forwarding::taken:
        return Role::forwarded;
    case Forwarding::failed:
        return Role::failed;
    case Forwarding::stillTaking:
        return Role::stillTaking;
    case Forwarding::nobodyListening:
        break;
    }
    // Held for as long as this process runs, so a later start knows a window runs even when it
    // cannot reach it.
    running_ =
        ::open((folder_ / "instance.running").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    const bool aloneInTheFolder = running_ >= 0 && ::flock(running_, LOCK_EX | LOCK_NB) == 0;
    if (listen())
        return Role::primary;
    if (running_ >= 0 && !aloneInTheFolder) {
        // A second window on the same settings and caches would spoil both.
        failure_ = "an instance runs already but cannot be reached: " + failure_ +
                   "; close it to open files in a new one";
        return Role::failed;
    }
    failure_ = "later starts cannot hand files to this window: " + failure_;
    return Role::alone;
}

bool SingleInstance::listen() {
    const auto addr = address(socketPath());
    // Nobody listens there: a socket left by an instance that ended without removing it, or
    // something else of ours in the way.
    if (const auto blocked = clearedForSocket(socketPath())) {
        failure_ = *blocked;
        Foundation::NSLog("Could not listen for other starts: " + *blocked);
        return false;
    }
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    struct stat info {};
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0 || ::lstat(socketPath().c_str(), &info) != 0) {
        failure_ = std::strerror(errno);
        Foundation::NSLog("Could not listen for other starts: " + failure_);
        if (listener_ >= 0)
            ::close(listener_);
        listener_ = -1;
        return false;
    }
    socketDevice_ = info.st_dev;
    socketInode_ = info.st_ino;
    return true;
}

SingleInstance::Forwarding SingleInstance::forward(const std::vector<std::string>& arguments) {
    const auto deadline = SteadyClock::now() + toDuration(2 * deadline_);
    const std::string notTaken = "the running instance did not take the arguments: ";
    const auto fail = [this](std::string why) {
        failure_ = std::move(why);
        return Forwarding::failed;
    };
    const auto addr = address(socketPath());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return fail(std::string("cannot reach the running instance: ") + std::strerror(errno));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == ECONNREFUSED || error == ENOENT)
            return Forwarding::nobodyListening;
        if (error == EAGAIN)
            return fail(notTaken + "it is too busy to answer");
        return fail(std::string("cannot reach the running instance: ") + std::strerror(error));
    }

    std::string whyNot;
    const auto message = handOffMessage(arguments, whyNot);
    if (!message) {
        ::close(fd);
        return fail("the arguments cannot be handed to the running instance: " + whyNot);
    }

    Forwarding outcome = Forwarding::taken;
    std::string bytes;
    if (!sendAll(fd, *message, deadline) || ::shutdown(fd, SHUT_WR) != 0) {
        outcome = fail(notTaken + "it stopped reading them");
    } else if (!receiveAnswer(fd, bytes, deadline, toDuration(decisionDeadline_))) {
        if (HandOffMessage::decodeAnswer(bytes).received) {
            failure_ = "the running instance is still taking the arguments: it has not decided within " +
                       seconds(decisionDeadline_);
            outcome = Forwarding::stillTaking;
        } else {
            outcome = fail(notTaken + "it did not answer within " + seconds(2 * deadline_));
        }
    } else if (const auto answer = HandOffMessage::decodeAnswer(bytes); !answer.taken) {
        outcome = fail(answer.refusal.empty() ? notTaken + "it refused them" : answer.refusal);
    }
    ::close(fd);
    return outcome;
}

void SingleInstance::startReceiving(std::function<std::string(const std::vector<std::string>&)> handler) {
    if (listener_ < 0 || receiver_)
        return;
    receiver_ = std::make_unique<HandOffListener>(listener_, deadline_, std::move(handler));
}

} // namespace Desktop
