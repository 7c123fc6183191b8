#include "Foundation/Timer.h"

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"

#include <cmath>

namespace Foundation {

Timer::Timer(double interval, bool repeats, Block block)
    : interval_(interval > 0.0001 ? interval : 0.0001), repeats_(repeats), block_(std::move(block)) {}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block) {
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(block)));
    timer->fireDate_ = Clock::currentTime() + timer->interval_;
    timer->schedule();
    return timer;
}

void Timer::schedule() {
    const unsigned long generation = ++generation_;
    const double delay = fireDate_ - Clock::currentTime();
    // The run loop keeps the timer alive while it is scheduled, as a scheduled timer should be.
    RunLoop::main().post([self = shared_from_this(), generation] { self->fireScheduled(generation); }, delay);
}

void Timer::fireScheduled(unsigned long generation) {
    if (!valid_ || generation != generation_) {
        return;
    }
    if (repeats_) {
        const double now = Clock::currentTime();
        fireDate_ += interval_;
        if (fireDate_ <= now) {
            fireDate_ += std::ceil((now - fireDate_) / interval_ + 1e-9) * interval_;
            if (fireDate_ <= now) {
                fireDate_ += interval_;
            }
        }
        schedule();
    } else {
        valid_ = false;
    }
    if (block_) {
        auto keep = shared_from_this();
        block_(*this);
    }
}

void Timer::fire() {
    if (!valid_) {
        return;
    }
    if (!repeats_) {
        valid_ = false;
    }
    if (block_) {
        auto keep = shared_from_this();
        block_(*this);
    }
}

void Timer::invalidate() {
    valid_ = false;
    ++generation_;
    block_ = nullptr;
}

} // namespace Foundation
