// The idle timer as a screensaver inhibit on the session bus.

#include "Services/ScreenSaverInhibit.h"

#include "Foundation/Log.h"
#include "UIKit/Application/UIApplication.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <optional>

namespace Services {
namespace {

// Each bus call blocks the calling thread, so this bounds how long a silent service can hold it:
// two seconds.
constexpr int kReplyTimeoutMilliseconds = 2000;

QDBusMessage screenSaverCall(const char* method) {
    return QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QString::fromLatin1(method));
}

// The cookie of the inhibit held, if one is.
std::optional<unsigned>& heldCookie() {
    // Kept between calls, because the cookie that one inhibit(true) receives is what a later
    // inhibit(false) must hand back.
    static std::optional<unsigned> cookie;
    return cookie;
}

// True takes the inhibit and false releases it: `disabled` speaks of the idle timer, not of the
// screensaver.
void inhibit(bool disabled) {
    if (!QCoreApplication::instance()) {
        Foundation::NSLog("Idle timer: no application event loop, the screensaver is not held off");
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto& cookie = heldCookie();
    if (disabled) {
        if (!bus.isConnected()) {
            Foundation::NSLog("Idle timer: no session bus, the screensaver is not held off");
            return;
        }
        QDBusMessage call = screenSaverCall("Inhibit");
        call << QStringLiteral("Velmora Pro") << QStringLiteral("Playing or processing audio");
        const QDBusMessage reply = bus.call(call, QDBus::Block, kReplyTimeoutMilliseconds);
        // An error or a timeout is no ReplyMessage. The tests run in this order so that front() is
        // reached only when there is an argument.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
            !reply.arguments().front().canConvert<uint>()) {
            Foundation::NSLog("Idle timer: the screensaver cannot be held off (" +
                              reply.errorMessage().toStdString() + ")");
            return;
        }
        cookie = reply.arguments().front().toUInt();
        return;
    }
    // Without a cookie there is no inhibit to name to the service, so enabling the timer ends here
    // silently.
    if (!cookie)
        return;
    QDBusMessage call = screenSaverCall("UnInhibit");
    call << *cookie;
    // Forgotten once its value is in the message and before the reply is known: a failed release
    // is logged and not tried again by the next inhibit(false).
    cookie.reset();
    const QDBusMessage reply = bus.call(call, QDBus::Block, kReplyTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage)
        Foundation::NSLog("Idle timer: the screensaver's inhibit could not be released (" +
                          reply.errorMessage().toStdString() + ")");
}

} // namespace

void inhibitScreenSaverWhileIdleTimerDisabled() {
    UIKit::UIApplication::shared().setScreenSaverInhibitor(inhibit);
}

} // namespace Services
