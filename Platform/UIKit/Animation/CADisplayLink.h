#pragma once

#include <functional>
#include <memory>

namespace UIKit {

// Calls back once per display frame (60 per second) on the main queue, on the runtime clock,
// until invalidated. Tests move it with the manual clock.
class CADisplayLink {
public:
    using Callback = std::function<void(double timestamp)>;
    static constexpr double frameDuration = 1.0 / 60.0;

    explicit CADisplayLink(Callback callback);
    ~CADisplayLink();
    CADisplayLink(const CADisplayLink&) = delete;
    CADisplayLink& operator=(const CADisplayLink&) = delete;

    void start();
    void invalidate();
    bool isRunning() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace UIKit
