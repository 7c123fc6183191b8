#pragma once

#include <functional>
#include <memory>

namespace Foundation {

// A timer on the main run loop. A repeating timer keeps its cadence (each fire date is the last
// one plus the interval); fire dates missed while the main thread was busy are skipped.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Block block);

    void invalidate();
    bool isValid() const { return valid_; }
    double fireDate() const { return fireDate_; }
    double timeInterval() const { return interval_; }
    // Fires now, outside the schedule; a non-repeating timer is invalidated by it.
    void fire();

private:
    Timer(double interval, bool repeats, Block block);
    void schedule();
    void fireScheduled(unsigned long generation);

    double interval_;
    bool repeats_;
    Block block_;
    bool valid_ = true;
    double fireDate_ = 0;
    unsigned long generation_ = 0;
};

} // namespace Foundation
