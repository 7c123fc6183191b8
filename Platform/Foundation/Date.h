#pragma once

#include <compare>

namespace Foundation {

// A point in wall-clock time, in seconds since 1970-01-01 00:00 UTC. Dates are what is stored and
// compared across launches; waiting and scheduling use the monotonic Clock instead.
class Date {
public:
    Date() = default;
    static Date now();
    static Date dateWithTimeIntervalSince1970(double seconds) { return Date(seconds); }

    double timeIntervalSince1970() const { return seconds_; }
    double timeIntervalSince(const Date& other) const { return seconds_ - other.seconds_; }
    double timeIntervalSinceNow() const { return seconds_ - now().seconds_; }
    Date addingTimeInterval(double seconds) const { return Date(seconds_ + seconds); }

    auto operator<=>(const Date&) const = default;

private:
    explicit Date(double seconds) : seconds_(seconds) {}
    double seconds_ = 0;
};

} // namespace Foundation
