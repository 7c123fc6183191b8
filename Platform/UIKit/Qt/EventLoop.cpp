#include "UIKit/Application/EventLoop.h"

#include "Foundation/Clock.h"
#include "Foundation/ProductIdentity.h"
#include "Foundation/RunLoop.h"
#include "UIKit/Qt/QtBridge.h"

#include <QAccessible>
#include <QApplication>
#include <QObject>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <utility>
#include <vector>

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
bool applicationIsOurs = false;

bool canConnectToDisplay(const char* display) {
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool connected = connection && xcb_connection_has_error(connection) == 0;
    if (connection)
        xcb_disconnect(connection);
    return connected;
}

bool olderToolkitIsLoaded() {
    void* library = dlopen("libQt5Core.so.5", RTLD_LAZY | RTLD_NOLOAD);
    if (library)
        dlclose(library);
    return library != nullptr;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Gives an environment variable a value for the toolkit to read while the switch lives, and gives
// the host its own value, or none, back when it goes.
class EnvironmentSwitch {
public:
    EnvironmentSwitch(const char* name, const char* value) : name_(name) {
        if (const char* hostValue = std::getenv(name))
            hostValue_ = hostValue;
        setenv(name, value, 1);
    }
    ~EnvironmentSwitch() {
        if (hostValue_)
            setenv(name_, hostValue_->c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvironmentSwitch(const EnvironmentSwitch&) = delete;
    EnvironmentSwitch& operator=(const EnvironmentSwitch&) = delete;

private:
    const char* name_;
    std::optional<std::string> hostValue_;
};

// The toolkit ends the process with a fatal message when it cannot reach its display. While the
// application object is made, its other messages wait: made, they are passed on; failed, the
// process ends with one line and status 1 instead of an abort.
std::vector<std::pair<QtMsgType, QString>> messagesWhileMaking;
QtMessageHandler handlerBeforeMaking = nullptr;

void holdMessagesWhileMaking(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) {
        messagesWhileMaking.emplace_back(type, text);
        return;
    }
    // The toolkit's first word says what failed (it could not connect to the display); its last,
    // only that no platform could be set up.
    const QString reason = messagesWhileMaking.empty() ? text : messagesWhileMaking.front().second;
    std::fprintf(stderr, "%s: there is no display (%s)\n",
                 Foundation::ProductIdentity::current().identifier.c_str(), qPrintable(reason.simplified()));
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace

std::optional<std::string> EventLoop::reasonNoDisplay() {
    const std::string platform = environment("QT_QPA_PLATFORM");
    const bool x = platform.empty() || platform.find("xcb") != std::string::npos;
    const bool wayland = platform.empty() || platform.find("wayland") != std::string::npos;
    if (!x && !wayland)
        return std::nullopt;
    if (wayland && !environment("WAYLAND_DISPLAY").empty())
        return std::nullopt;
    const std::string display = environment("DISPLAY");
    if (!x || display.empty())
        return std::string("there is no display (") + (x && wayland
                                                           ? "neither DISPLAY nor WAYLAND_DISPLAY is set)"
                                                       : x ? "DISPLAY is not set)"
                                                           : "WAYLAND_DISPLAY is not set)");
    // Whether the display answers is left to the toolkit: a connection made and closed here would be
    // the X server's last client, and a server that resets then refuses the toolkit's connection.
    return std::nullopt;
}

void EventLoop::makeApplication() {
    if (QCoreApplication::instance())
        return;
    handlerBeforeMaking = qInstallMessageHandler(holdMessagesWhileMaking);
    QtBridge::ensureApplication();
    qInstallMessageHandler(handlerBeforeMaking);
    for (const auto& [type, text] : std::exchange(messagesWhileMaking, {}))
        qt_message_output(type, QMessageLogContext(), text);
}

void EventLoop::prepare() {
    makeApplication();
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

std::optional<std::string> EventLoop::reasonEmbeddingIsImpossible() {
    if (QCoreApplication::instance() && !applicationIsOurs)
        return "the host runs a Qt application object of its own";
    if (olderToolkitIsLoaded())
        return "the host has Qt 5 loaded, which cannot run beside Qt 6";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "there is no X display (DISPLAY is not set)";
    if (!canConnectToDisplay(display))
        return std::string("the X display ") + display + " does not answer";
    return std::nullopt;
}

void EventLoop::prepareEmbedded() {
    if (!QCoreApplication::instance()) {
        // The application object sets the process's locale from the environment; the host's
        // number formatting must not change under it.
        const std::string locale = std::setlocale(LC_ALL, nullptr);
        // The switches below are read only while the application object is made and the
        // accessibility bridge with it; the host's environment is left as it was.
        {
            // Qt's own event dispatcher, not its GLib one: that one would iterate the host's
            // GLib main context from inside the host's idle call, and a GTK host then leaves the
            // windows it maps meanwhile, its menus, undrawn.
            const EnvironmentSwitch ownDispatcher("QT_NO_GLIB", "1");
            // Inside a host the screen opens no D-Bus connection: the desktop session's buses
            // are the host's to talk to, not a guest's.
            // The input method a desktop names (ibus) talks to its daemon over D-Bus; the screen
            // takes no text, and Qt's compose context, the platform's default, talks to nobody.
            const EnvironmentSwitch ownInputMethod("QT_IM_MODULE", "compose");
            // The accessibility bridge, made at the first question whether accessibility is on,
            // asks the session bus for the accessibility bus unless it is given that bus's
            // address: an address of no transport opens nothing and leaves the bridge off, so
            // screen readers do not reach the screen.
            const EnvironmentSwitch noAccessibilityBus("AT_SPI_BUS_ADDRESS", "none:");
            static int argc = 3;
            static char name[] = "velmora-pro-ui", option[] = "-platform", platform[] = "xcb";
            static char* argv[] = {name, option, platform, nullptr};
            new QApplication(argc, argv); // lives for the rest of the process
            QAccessible::isActive();      // makes the bridge now, while the switch holds
        }
        std::setlocale(LC_ALL, locale.c_str());
        applicationIsOurs = true;
    }
    prepare();
}

void EventLoop::processEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    Foundation::RunLoop::main().runDueTasks();
}

} // namespace UIKit
