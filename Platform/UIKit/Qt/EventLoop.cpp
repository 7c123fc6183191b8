#include "UIKit/EventLoop.h"

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"
#include "UIKit/Qt/QtBridge.h"

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {

// Pumps the main run loop from Qt's event loop: a single-shot timer set to the next task's fire
// time. Posting threads wake it through a queued call, so only the main thread touches the timer.
class RunLoopPump : public QObject {
public:
    RunLoopPump() {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] { fire(); });
        Foundation::RunLoop::main().setWakeHandler([this] {
            QMetaObject::invokeMethod(
                this, [this] { reschedule(); }, Qt::QueuedConnection);
        });
        reschedule();
    }
    ~RunLoopPump() override { Foundation::RunLoop::main().setWakeHandler(nullptr); }

private:
    void fire() {
        Foundation::RunLoop::main().runDueTasks();
        reschedule();
    }
    void reschedule() {
        const auto next = Foundation::RunLoop::main().nextFireTime();
        if (!next) {
            timer_.stop();
            return;
        }
        const double wait = std::max(0.0, *next - Foundation::Clock::currentTime());
        timer_.start(static_cast<int>(std::ceil(std::min(wait, 3600.0) * 1000)));
    }
    QTimer timer_;
};

RunLoopPump* pump = nullptr;

} // namespace

void EventLoop::prepare() {
    QtBridge::ensureApplication();
    Foundation::RunLoop::main().adoptCurrentThread();
    if (!pump)
        pump = new RunLoopPump; // lives with the application
}

int EventLoop::run() {
    prepare();
    return QApplication::exec();
}

void EventLoop::quit(int exitCode) {
    QCoreApplication::exit(exitCode);
}

} // namespace UIKit
