// The idle timer as a screensaver inhibit on the session bus.

#include "Foundation/Log.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Qt/QtBridge.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace UIKit {
namespace {

constexpr int kReplyTimeoutMilliseconds = 2000;

QDBusMessage screenSaverCall(const char* method) {
    return QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QString::fromLatin1(method));
}

} // namespace

void UIApplication::setIdleTimerDisabled(bool disabled) {
    if (disabled == idleTimerDisabled_)
        return;
    idleTimerDisabled_ = disabled;
    QtBridge::ensureApplication();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (disabled) {
        if (!bus.isConnected()) {
            Foundation::NSLog("Idle timer: no session bus, the screensaver is not held off");
            return;
        }
        QDBusMessage call = screenSaverCall("Inhibit");
        call << QStringLiteral("Velmora Pro") << QStringLiteral("Playing or processing audio");
        const QDBusMessage reply = bus.call(call, QDBus::Block, kReplyTimeoutMilliseconds);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
            !reply.arguments().front().canConvert<uint>()) {
            Foundation::NSLog("Idle timer: the screensaver cannot be held off (" +
                              reply.errorMessage().toStdString() + ")");
            return;
        }
        screenSaverCookie_ = reply.arguments().front().toUInt();
        return;
    }
    if (!screenSaverCookie_)
        return;
    QDBusMessage call = screenSaverCall("UnInhibit");
    call << *screenSaverCookie_;
    screenSaverCookie_.reset();
    const QDBusMessage reply = bus.call(call, QDBus::Block, kReplyTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage)
        Foundation::NSLog("Idle timer: the screensaver's inhibit could not be released (" +
                          reply.errorMessage().toStdString() + ")");
}

} // namespace UIKit
