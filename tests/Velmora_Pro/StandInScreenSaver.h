#pragma once
// The desktop's screensaver as a test sees it: a private session bus, and on it a stand-in
// screensaver service of our own that records the Inhibit and UnInhibit calls it gets.

#include "Services/ScreenSaverInhibit.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Qt/QtBridge.h"
#include "support/ExternalTools.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ScreenSaverTesting {

using TestSupport::runCommand;
using TestSupport::shellQuoted;

inline constexpr const char* kService = "org.freedesktop.ScreenSaver";

struct ScreenSaverCall {
    std::string method;
    std::string application, reason; // Inhibit's
    uint32_t cookie = 0;             // the cookie Inhibit gave, or UnInhibit was given
};

// org.freedesktop.ScreenSaver's Inhibit and UnInhibit, answered on the thread it lives in. Each
// Inhibit gets a new cookie.
class StandInScreenSaver final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.freedesktop.ScreenSaver\">"
            "<method name=\"Inhibit\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
            "<arg type=\"u\" direction=\"out\"/></method>"
            "<method name=\"UnInhibit\"><arg type=\"u\" direction=\"in\"/></method></interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const auto arguments = message.arguments();
        ScreenSaverCall call{message.member().toStdString(), {}, {}, 0};
        QDBusMessage reply;
        if (call.method == "Inhibit" && arguments.size() == 2) {
            call.application = arguments[0].toString().toStdString();
            call.reason = arguments[1].toString().toStdString();
            call.cookie = nextCookie_++;
            reply = message.createReply(QVariant::fromValue(call.cookie));
        } else if (call.method == "UnInhibit" && arguments.size() == 1) {
            call.cookie = arguments[0].toUInt();
            reply = message.createReply();
        } else {
            reply = message.createErrorReply(QDBusError::UnknownMethod, message.member());
        }
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(call);
        }
        connection.send(reply);
        return true;
    }

    std::vector<ScreenSaverCall> takeCalls() {
        std::lock_guard lock(mutex_);
        return std::exchange(calls_, {});
    }

private:
    uint32_t nextCookie_ = 7001;
    std::mutex mutex_;
    std::vector<ScreenSaverCall> calls_;
};

// A session bus of the test's own, made the process's session bus, with the stand-in on its own
// connection and thread (the application's calls block its main thread until they are answered).
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const std::filesystem::path& folder) {
        const auto started =
            runCommand("dbus-daemon --session --fork --print-address=1 --print-pid=1 --address=" +
                       shellQuoted("unix:path=" + (folder / "bus").string()));
        const auto newline = started.output.find('\n');
        if (started.status != 0 || newline == std::string::npos)
            return;
        address_ = started.output.substr(0, newline);
        daemon_ = pid_t(std::atoi(started.output.c_str() + newline + 1));
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);

        UIKit::QtBridge::ensureApplication();                 // D-Bus connections need Qt's application
        Services::inhibitScreenSaverWhileIdleTimerDisabled(); // as the application's start does
        thread_.start();
        screenSaver_.moveToThread(&thread_);
        QDBusConnection connection =
            QDBusConnection::connectToBus(QString::fromStdString(address_), QStringLiteral("stand-in"));
        serving_ =
            connection.isConnected() &&
            connection.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver_) &&
            connection.registerService(QString::fromLatin1(kService));
    }
    ~PrivateSessionBus() {
        UIKit::UIApplication::shared().setScreenSaverInhibitor(nullptr);
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
        thread_.quit();
        thread_.wait();
        if (daemon_ > 0)
            kill(daemon_, SIGTERM);
    }

    // Whether the stand-in serves on the bus the application talks to (the process's session bus
    // is chosen when it is first used, so it must not have been used before).
    bool applicationReachesStandIn() const {
        if (!serving_)
            return false;
        const auto interface = QDBusConnection::sessionBus().interface();
        return interface && interface->isServiceRegistered(QString::fromLatin1(kService)).value();
    }

    StandInScreenSaver& screenSaver() { return screenSaver_; }

private:
    std::string address_;
    pid_t daemon_ = -1;
    QThread thread_;
    StandInScreenSaver screenSaver_;
    bool serving_ = false;
};

} // namespace ScreenSaverTesting
