/*
 * Does arithmetic on rational times and on the ranges built from them. Comparisons cross-multiply
 * whole numbers and are exact, while sums of times on different timescales pass through double
 * seconds and are rounded. An invalid operand makes a sum or difference invalid, and so also the
 * end of a range.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace AVFoundation {

// A rational time: value / timescale seconds. A timescale of 0 or less is an invalid time.
struct CMTime {
    int64_t value = 0;
    int32_t timescale = 0;

    static constexpr CMTime make(int64_t value, int32_t timescale) { return {value, timescale}; }
    static constexpr CMTime zero() { return {0, 1}; }
    static constexpr CMTime invalid() { return {0, 0}; }
    // The nearest time to `seconds` in `preferredTimescale`; invalid for a non-finite or
    // unrepresentable number.
    static CMTime fromSeconds(double seconds, int32_t preferredTimescale) {
        if (!std::isfinite(seconds) || preferredTimescale <= 0)
            return invalid();
        const double scaled = std::round(seconds * preferredTimescale);
        // The bound lies just under the int64_t limit of about 9.22e18, so the cast below stays
        // defined; a product that overflowed to infinity is caught here too.
        if (std::fabs(scaled) >= 9.0e18)
            return invalid();
        return {int64_t(scaled), preferredTimescale};
    }

    bool isValid() const { return timescale > 0; }
    double seconds() const {
        return isValid() ? double(value) / timescale : std::numeric_limits<double>::quiet_NaN();
    }
    // This time counted in `timescale` units, rounded to the nearest.
    int64_t valueInTimescale(int64_t otherTimescale) const {
        // Needs a valid time, since NaN has no rounded value; combine checks that first. For
        // example 1/30 in 600ths is 20.
        return int64_t(std::llround(seconds() * double(otherTimescale)));
    }

    friend CMTime operator+(CMTime a, CMTime b) { return combine(a, b, 1); }
    friend CMTime operator-(CMTime a, CMTime b) { return combine(a, b, -1); }
    friend bool operator<(CMTime a, CMTime b) { return compare(a, b) < 0; }
    friend bool operator<=(CMTime a, CMTime b) { return compare(a, b) <= 0; }
    friend bool operator>(CMTime a, CMTime b) { return compare(a, b) > 0; }
    friend bool operator>=(CMTime a, CMTime b) { return compare(a, b) >= 0; }
    friend bool operator==(CMTime a, CMTime b) { return compare(a, b) == 0; }

private:
    static int compare(CMTime a, CMTime b) {
        if (a.timescale == b.timescale)
            return a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
        // A 64-bit value times a 32-bit timescale can exceed 64 bits, hence the wider type. 1/30
        // against 20/600 compares 600 with 600, so they are equal. Both timescales must be
        // positive for the order to hold.
        const __int128 left = __int128(a.value) * b.timescale, right = __int128(b.value) * a.timescale;
        return left < right ? -1 : left > right ? 1 : 0;
    }
    // Sum or difference on the finer of the two timescales.
    static CMTime combine(CMTime a, CMTime b, int sign) {
        if (!a.isValid() || !b.isValid())
            return invalid();
        if (a.timescale == b.timescale)
            return {a.value + sign * b.value, a.timescale};
        // Each operand is rounded on its own before the sum: 1/3 + 1/10 becomes 3/10 + 1/10 =
        // 4/10.
        const int32_t scale = std::max(a.timescale, b.timescale);
        return {a.valueInTimescale(scale) + sign * b.valueInTimescale(scale), scale};
    }
};

// On a tie the first argument is returned, with its own timescale; CMTimeMaximum does the same.
inline CMTime CMTimeMinimum(CMTime a, CMTime b) {
    return b < a ? b : a;
}
inline CMTime CMTimeMaximum(CMTime a, CMTime b) {
    return a < b ? b : a;
}

// A span of time [start, start + duration).
struct CMTimeRange {
    CMTime start = CMTime::zero();
    CMTime duration = CMTime::zero();

    static CMTimeRange make(CMTime start, CMTime duration) { return {start, duration}; }
    CMTime end() const { return start + duration; }
    bool isValid() const { return start.isValid() && duration.isValid() && duration.value >= 0; }
    // An invalid range counts as empty, so a negative duration does too.
    bool isEmpty() const { return !isValid() || duration.value == 0; }
    bool containsTime(CMTime time) const { return start <= time && time < end(); }
};

} // namespace AVFoundation
