/*
 * Takes argument lists from other starts of the program over a listening socket and has the main
 * queue act on them. One thread polls the wake pipe, the listener and the open connections, and
 * feeds what arrives to each connection's decoder. A complete message is acknowledged at once,
 * then its descriptor passes to a main-queue task that calls `deliver` and sends the answer. The
 * destructor wakes and joins the thread before it touches the connections, which are the thread's
 * own until then.
 */
#include "Desktop/HandOffListener.h"

#include "Desktop/HandOffMessage.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace Desktop {

namespace {

using SteadyClock = std::chrono::steady_clock;

// After a failed accept (out of descriptors, say) the listener rests this long rather than spin.
constexpr auto acceptPause = std::chrono::milliseconds(100);

// Rounds up, so that 0.4 ms left gives 1 and not 0; rounded down, poll would return at once over
// and over until the time came.
int millisecondsUntil(SteadyClock::time_point when, SteadyClock::time_point now) {
    if (when <= now)
        return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(when - now).count());
}

// A connection whose answer the main queue sends; closed with the last hold on it.
struct AnsweredConnection {
    explicit AnsweredConnection(int fd) : fd(fd) {}
    ~AnsweredConnection() { ::close(fd); }
    // A copy would close the same descriptor a second time.
    AnsweredConnection(const AnsweredConnection&) = delete;
    AnsweredConnection& operator=(const AnsweredConnection&) = delete;
    const int fd;
};

} // namespace

struct HandOffListener::Impl {
    // `fd` is -1 once the main queue's task owns the descriptor. The deadline is set on accepting
    // and does not move when data arrives.
    struct Connection {
        int fd;
        SteadyClock::time_point deadline;
        HandOffMessage::Decoder decoder;
    };

    Impl(int listener, double deadlineSeconds, Delivery deliver)
        : listener(listener), deadline(std::chrono::duration_cast<SteadyClock::duration>(
                                  std::chrono::duration<double>(deadlineSeconds))),
          deliver(std::move(deliver)) {}

    void run();
    void acceptWaiting(SteadyClock::time_point now);
    // Reads what the connection has sent; false once it is finished, delivered or dropped.
    bool readFrom(Connection& connection);

    // Must be non-blocking, since acceptWaiting calls accept until it reports that nothing is
    // waiting. Nothing here closes it.
    const int listener;
    const SteadyClock::duration deadline;
    const Delivery deliver;
    // The thread polls the first end and the destructor writes to the second; both stay -1 if the
    // pipe could not be made.
    int wake[2] = {-1, -1};
    std::thread thread;
    std::vector<Connection> connections; // the thread's own
    SteadyClock::time_point acceptPausedUntil{};
};

HandOffListener::HandOffListener(int listener, double deadlineSeconds, Delivery deliver)
    : impl_(std::make_unique<Impl>(listener, deadlineSeconds, std::move(deliver))) {
    // Without the pipe the thread could not be told to stop, so none is started and the destructor
    // finds nothing to join.
    if (::pipe2(impl_->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        Foundation::NSLog(std::string("Cannot take hand-offs from other starts: ") + std::strerror(errno));
        return;
    }
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

HandOffListener::~HandOffListener() {
    if (impl_->thread.joinable()) {
        const char stop = 1;
        while (::write(impl_->wake[1], &stop, 1) < 0 && errno == EINTR) {
        }
        impl_->thread.join();
    }
    // What the thread had not finished when it stopped. Connections given to the main queue are no
    // longer in this list.
    for (const auto& connection : impl_->connections)
        ::close(connection.fd);
    for (int fd : impl_->wake)
        if (fd >= 0)
            ::close(fd);
}

void HandOffListener::Impl::run() {
    std::vector<pollfd> watched;
    for (;;) {
        auto now = SteadyClock::now();
        const bool accepting = now >= acceptPausedUntil;
        // poll skips a negative descriptor and reports no events for it, so a paused listener
        // keeps its slot and the connections start at slot 2 either way.
        watched.assign({{wake[0], POLLIN, 0}, {accepting ? listener : -1, POLLIN, 0}});
        // The nearest of the pause's end and the deadlines: with 80 ms of pause left and
        // connections at 2000 and 30 ms, poll waits 30. With neither, -1 waits without limit.
        int timeout = accepting ? -1 : millisecondsUntil(acceptPausedUntil, now);
        for (const auto& connection : connections) {
            watched.push_back({connection.fd, POLLIN, 0});
            const int left = millisecondsUntil(connection.deadline, now);
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        // After an interruption the events are still the zeros set above, so the pass goes on and
        // only checks deadlines.
        if (::poll(watched.data(), watched.size(), timeout) < 0 && errno != EINTR) {
            Foundation::NSLog(std::string("Stopped taking hand-offs from other starts: ") +
                              std::strerror(errno));
            return;
        }
        if (watched[0].revents != 0)
            return;

        // Read again because poll may have waited long; the deadlines are held against the time
        // after it.
        now = SteadyClock::now();
        std::vector<Connection> open;
        for (std::size_t index = 0; index < connections.size(); ++index) {
            auto& connection = connections[index];
            // Only a connection with events is read. The deadline check below applies to both
            // kinds, so one that keeps sending bytes is still dropped in time.
            bool reading = watched[index + 2].revents == 0 || readFrom(connection);
            if (reading && now >= connection.deadline) {
                Foundation::NSLog("Dropped a hand-off from another start that did not finish in time");
                reading = false;
            }
            if (reading)
                open.push_back(std::move(connection));
            else if (connection.fd >= 0)
                ::close(connection.fd);
        }
        connections = std::move(open);
        // Comes last, since a connection added earlier would have no slot in `watched`. The ones
        // finished in this pass also no longer count toward the maximum.
        if (watched[1].revents != 0)
            acceptWaiting(now);
    }
}

void HandOffListener::Impl::acceptWaiting(SteadyClock::time_point now) {
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            // EAGAIN only means that the queue is empty, the usual way out of the loop.
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                Foundation::NSLog(std::string("Cannot take a hand-off from another start: ") +
                                  std::strerror(errno));
                acceptPausedUntil = now + acceptPause;
            }
            return;
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        // The kernel names the user at the other end; a connection whose user cannot be found out
        // is refused as well.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) {
            Foundation::NSLog("Refused a connection from another user");
            ::close(fd);
        } else if (connections.size() >= maximumConnections) {
            Foundation::NSLog("Refused a hand-off from another start: too many at once");
            ::close(fd);
        } else {
            connections.push_back({fd, now + deadline, {}});
        }
    }
}

// Reads until nothing more is waiting (true, to be polled again) or the sender has closed its
// side. Only then is the message judged, so a complete one is not delivered while the sender could
// still add to it.
bool HandOffListener::Impl::readFrom(Connection& connection) {
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::recv(connection.fd, buffer, sizeof buffer, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return true;
            Foundation::NSLog(std::string("Dropped a hand-off from another start: ") + std::strerror(errno));
            return false;
        }
        if (got == 0)
            break;
        if (connection.decoder.feed({buffer, static_cast<std::size_t>(got)}) ==
            HandOffMessage::Decoder::State::malformed) {
            Foundation::NSLog("Refused a malformed hand-off from another start");
            return false;
        }
    }
    if (connection.decoder.state() != HandOffMessage::Decoder::State::complete) {
        Foundation::NSLog("Dropped an incomplete hand-off from another start");
        return false;
    }
    // The later start learns at once that its arguments arrived, so it waits for the decision
    // however long opening them takes; the main queue answers once they were opened, and the
    // connection closes when that task is done or dropped unrun.
    ::send(connection.fd, &HandOffMessage::receipt, 1, MSG_NOSIGNAL);
    auto answered = std::make_shared<AnsweredConnection>(connection.fd);
    // Tells run() not to close the descriptor, which the task may already have closed and the
    // system given out again.
    connection.fd = -1;
    // The task holds its own copies of `deliver` and the arguments, so it does not need the
    // listener, which may be gone when it runs.
    Foundation::DispatchQueue::main().async(
        [deliver = deliver, arguments = connection.decoder.arguments(), answered] {
            const auto answer = HandOffMessage::encodeAnswer(deliver(arguments));
            ::send(answered->fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        });
    return false;
}

} // namespace Desktop
