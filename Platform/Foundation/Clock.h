#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace Foundation {

// The one clock everything that waits reads. Times are seconds on a monotonic scale.
// The application runs on the steady system clock; tests install a ManualClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    // Blocks the calling thread until now() >= deadline or `cancelled` becomes true (checked whenever
    // the clock moves or interruptWaits() is called). Returns true when the deadline was reached.
    virtual bool waitUntil(double deadline, const std::atomic<bool>& cancelled) = 0;
    // Wakes every waiter so it rechecks its cancel flag.
    virtual void interruptWaits() = 0;

    static std::shared_ptr<Clock> current();
    static void setCurrent(std::shared_ptr<Clock> clock);
    static double currentTime() { return current()->now(); }
    // Rounds a time to whole nanoseconds, so that times reached by different sums compare equal.
    static double quantize(double seconds);
};

class SystemClock final : public Clock {
public:
    SystemClock();
    ~SystemClock() override;
    double now() const override;
    bool waitUntil(double deadline, const std::atomic<bool>& cancelled) override;
    void interruptWaits() override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Time moves only when advanced; waiters wake as it passes their deadline.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 1000.0);
    ~ManualClock() override;
    double now() const override;
    bool waitUntil(double deadline, const std::atomic<bool>& cancelled) override;
    void interruptWaits() override;
    void setTime(double time);
    void advanceBy(double seconds) { setTime(now() + seconds); }
    // Blocks until at least `count` threads wait on this clock for deadlines still ahead of it:
    // threads the clock paces have then done everything that fell due. False when that takes
    // longer than `realSecondsLimit` of real time.
    bool waitForWaitersAhead(size_t count, double realSecondsLimit) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace Foundation
