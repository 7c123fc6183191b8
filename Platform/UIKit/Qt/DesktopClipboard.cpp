#include "UIKit/DesktopClipboard.h"

#include "UIKit/Qt/QtBridge.h"

#include <QClipboard>
#include <QGuiApplication>

namespace UIKit {

void DesktopClipboard::setText(const std::string& text) {
    QtBridge::ensureApplication();
    QGuiApplication::clipboard()->setText(QtBridge::string(text));
}

std::string DesktopClipboard::text() {
    QtBridge::ensureApplication();
    return QGuiApplication::clipboard()->text().toStdString();
}

} // namespace UIKit
