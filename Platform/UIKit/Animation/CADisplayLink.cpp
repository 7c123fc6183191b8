/*
 * Drives a callback through a chain of one-shot main run loop tasks, each posting the next a frame
 * later until the link is stopped, restarted or destroyed.
 */
#include "UIKit/Animation/CADisplayLink.h"

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"

namespace UIKit {

struct CADisplayLink::State : std::enable_shared_from_this<State> {
    Callback callback;
    bool running = false;
    // Tells restarts apart: after start, invalidate, start it is 3, so a task still pending with 1
    // does nothing. With `running` alone, both chains would go on.
    unsigned generation = 0;

    void schedule() {
        std::weak_ptr<State> weak = shared_from_this();
        const unsigned g = generation;
        Foundation::RunLoop::main().post(
            [weak, g] {
                auto self = weak.lock();
                if (!self || !self->running || self->generation != g)
                    return;
                // Posted before the callback runs, so that an invalidate() inside the callback
                // also cancels this next frame.
                self->schedule();
                auto callback = self->callback;
                if (callback)
                    callback(Foundation::Clock::currentTime());
            },
            frameDuration);
    }
};

CADisplayLink::CADisplayLink(Callback callback) : state_(std::make_shared<State>()) {
    state_->callback = std::move(callback);
}

CADisplayLink::~CADisplayLink() {
    invalidate();
}

void CADisplayLink::start() {
    if (state_->running)
        return;
    state_->running = true;
    ++state_->generation;
    state_->schedule();
}

void CADisplayLink::invalidate() {
    state_->running = false;
    ++state_->generation;
}

bool CADisplayLink::isRunning() const {
    return state_->running;
}

} // namespace UIKit
