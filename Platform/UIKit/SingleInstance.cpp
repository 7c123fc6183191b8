/*
 * Decides at start whether this process becomes the listening instance or hands its arguments to
 * one that already runs. acquire() takes a file lock, tries to forward over a Unix socket and, if
 * nobody takes the message, binds the socket itself. The listening side collects messages in
 * receivePending(), which has to be called again for later arrivals because it returns once no
 * connection waits. A message counts as delivered only when its one-byte answer comes back.
 */
#include "UIKit/SingleInstance.h"

#include "Foundation/Log.h"
#include "UIKit/PrivateFolder.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace UIKit {

namespace {

constexpr std::uint32_t maximumMessage = 1 << 20;
constexpr int readTimeoutMilliseconds = 2000;

bool address(const std::filesystem::path& path, sockaddr_un& out) {
    std::memset(&out, 0, sizeof out);
    out.sun_family = AF_UNIX;
    // The path must leave room for the terminating zero that memset put there: with the 108 bytes
    // Linux gives sun_path, 107 characters fit and 108 are refused.
    if (path.native().size() >= sizeof out.sun_path) return false;
    std::memcpy(out.sun_path, path.c_str(), path.native().size());
    return true;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns a peer that has closed into an error return; otherwise SIGPIPE would
        // end the process by default.
        const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool readAll(int fd, void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        pollfd waiting{fd, POLLIN, 0};
        // The 2000 ms apply to each wait for more bytes, not to the whole message, and start anew
        // after each piece that arrives.
        if (::poll(&waiting, 1, readTimeoutMilliseconds) <= 0) return false;
        const ssize_t n = ::recv(fd, p, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// One message: the count of arguments, then each as its length and bytes.
std::string encode(const std::vector<std::string>& arguments) {
    std::string out;
    // Numbers go out in the machine's own byte order, which suits a socket that never leaves it.
    // The list {"a", "bc"} becomes 2, 1, a, 2, bc: 4 + 4 + 1 + 4 + 2 = 15 bytes.
    auto put = [&out](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(static_cast<std::uint32_t>(arguments.size()));
    for (const auto& a : arguments) {
        put(static_cast<std::uint32_t>(a.size()));
        out += a;
    }
    return out;
}

// All or nothing: if the connection ends or stalls midway, the arguments read so far are discarded
// and the caller sends no answer.
std::optional<std::vector<std::string>> receive(int fd) {
    std::uint32_t count = 0, total = 0;
    if (!readAll(fd, &count, sizeof count) || count > 4096) return std::nullopt;
    std::vector<std::string> arguments;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t size = 0;
        if (!readAll(fd, &size, sizeof size) || (total += size) > maximumMessage) return std::nullopt;
        std::string a(size, '\0');
        if (size && !readAll(fd, a.data(), size)) return std::nullopt;
        arguments.push_back(std::move(a));
    }
    return arguments;
}

// Held while deciding who is first, so that two starts at once cannot both listen.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& file)
        : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        // Blocks while another starting process holds the lock.
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FolderLock() {
        // Closing the descriptor releases the lock; the file itself stays for the next start.
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

} // namespace

SingleInstance::SingleInstance(std::string name) : name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
    // Only a process that became primary has a listener. Closing it does not remove the socket's
    // name from the folder, hence the separate unlink.
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(socketPath().c_str());
    }
}

std::filesystem::path SingleInstance::socketPath() const { return folder_ / "instance.socket"; }

SingleInstance::Role SingleInstance::acquire(const std::vector<std::string>& arguments) {
    auto folder = privateSharedFolder(name_ + ".instance");
    if (!folder) return Role::alone;
    folder_ = *folder;
    // Held until acquire returns, so a second start waits here and then finds the first one
    // already listening.
    FolderLock lock(folder_ / "instance.lock");
    if (forward(arguments)) return Role::forwarded;
    sockaddr_un addr{};
    if (!address(socketPath(), addr)) return Role::alone;
    ::unlink(socketPath().c_str()); // nobody answered: a socket left by an instance that crashed
    // Non-blocking so that the accept loop in receivePending() ends when the queue is empty. The
    // name had to be unlinked first, because bind fails on a path that exists even if nobody
    // listens there.
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0) {
        Foundation::NSLog("Could not listen for other instances");
        if (listener_ >= 0) ::close(listener_);
        // The value -1 makes receivePending() return nothing and the destructor leave the socket
        // path alone.
        listener_ = -1;
        return Role::alone;
    }
    return Role::primary;
}

bool SingleInstance::forward(const std::vector<std::string>& arguments) {
    sockaddr_un addr{};
    if (!address(socketPath(), addr)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool sent = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const auto message = encode(arguments);
        sent = writeAll(fd, message.data(), message.size());
        if (sent) {
            ::shutdown(fd, SHUT_WR);
            // Bytes sent may still sit unread in the socket, so success rests on the answer, not
            // on the send.
            char ack = 0;
            sent = readAll(fd, &ack, 1) && ack == 1; // the running instance took it
        }
    }
    ::close(fd);
    return sent;
}

std::vector<std::vector<std::string>> SingleInstance::receivePending() {
    std::vector<std::vector<std::string>> received;
    if (listener_ < 0) return received;
    for (;;) {
        // The accepted socket does not inherit the listener's non-blocking mode on Linux; the poll
        // in readAll limits how long a silent sender holds up this loop.
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            break;
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        // The kernel supplies the peer's user id, so the sender cannot choose it. A refused
        // connection is closed without an answer, which its sender sees as a failed hand-off.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) {
            Foundation::NSLog("Refused a connection from another user");
        } else if (auto arguments = receive(fd)) {
            const char ack = 1;
            writeAll(fd, &ack, 1);
            received.push_back(std::move(*arguments));
        }
        ::close(fd);
    }
    return received;
}

} // namespace UIKit
