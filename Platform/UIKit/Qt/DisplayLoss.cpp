#include "UIKit/Application/DisplayLoss.h"

#include <QGuiApplication>
#include <QString>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace UIKit::DisplayLoss {

namespace {

std::function<void(const std::string&)> ending;
std::thread::id mainThread;
QtMessageHandler previousHandler = nullptr;

// The error the display connection broke with, or 0 while it stands.
int connectionError() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection ? xcb_connection_has_error(connection) : 0;
}

// The toolkit says what went wrong before it ends the process over a broken connection; that
// message is the last moment the application can still end in order.
void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    previousHandler(type, context, text);
    if (!ending || std::this_thread::get_id() != mainThread)
        return;
    const int error = connectionError();
    if (error == 0)
        return;
    const auto end = std::exchange(ending, nullptr);
    end("the display went away (its X connection broke with error " + std::to_string(error) + ")");
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace

void watch(std::function<void(const std::string& reason)> end) {
    mainThread = std::this_thread::get_id();
    ending = std::move(end);
    if (!previousHandler)
        previousHandler = qInstallMessageHandler(onMessage);
}

} // namespace UIKit::DisplayLoss
