#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Desktop {

// Takes the hand-offs of later starts from a listening Unix socket, on a thread of its own, so a
// slow or hostile client never holds up the window or another start. Connections from other users
// are refused (the peer's user is checked); each connection is read within a total deadline and
// the message's size bound, and only a complete, well-formed message followed by the end of the
// stream reaches `deliver`, on the main queue, which answers what it did not open (empty when it
// opened everything); that answer goes back to the later start (see HandOffMessage::encodeAnswer).
// Deadlines are measured on the system's steady clock: they bound real input from another process.
class HandOffListener {
public:
    using Delivery = std::function<std::string(const std::vector<std::string>&)>;
    // Connections read at once; beyond them a new one is refused.
    static constexpr std::size_t maximumConnections = 32;

    // Serves the non-blocking listening socket `listener`, which stays the caller's to close.
    HandOffListener(int listener, double deadlineSeconds, Delivery deliver);
    // Stops the thread and drops the connections still being read.
    ~HandOffListener();
    HandOffListener(const HandOffListener&) = delete;
    HandOffListener& operator=(const HandOffListener&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Desktop
